#pragma once

#include "window/Views/Sheet.h"

class QPushButton;
class QScrollArea;

namespace peliko {

// The sheet of the open-source notice: each library with its licence and
// address, and Close, which Return and keypad Enter press too.
class OSSInfoPopupView final : public Sheet {
    Q_OBJECT

public:
    explicit OSSInfoPopupView(QWidget* window);

    QScrollArea& list() const { return *list_; }
    QPushButton& closeButton() const { return *closeButton_; }

private:
    QScrollArea* list_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

} // namespace peliko
