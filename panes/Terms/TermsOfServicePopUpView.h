#pragma once

#include "window/Views/Sheet.h"

class QLabel;
class QPushButton;

namespace peliko {

// The sheet of the terms of service: the text in a scroll view and OK, which
// Return and keypad Enter press too.
class TermsOfServicePopUpView final : public Sheet {
    Q_OBJECT

public:
    explicit TermsOfServicePopUpView(QWidget* window);

    QLabel& text() const { return *text_; }
    QPushButton& okButton() const { return *okButton_; }

private:
    QLabel* text_ = nullptr;
    QPushButton* okButton_ = nullptr;
};

} // namespace peliko
