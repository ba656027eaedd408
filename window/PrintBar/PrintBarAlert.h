#pragma once

#include "window/Views/Sheet.h"

#include <functional>

class QLabel;
class QPushButton;

namespace peliko {

// The print bar's own alert: its text over an OK button. OK, Return and the
// keypad Enter run the dismiss action; the bar decides what dismissing means.
class PrintBarAlert final : public Sheet {
    Q_OBJECT

public:
    static constexpr int kContentWidth = 350;
    static constexpr int kPadding = 10;

    PrintBarAlert(QWidget* window, std::function<void()> dismissAction);

    QString text() const;
    // The text may come from anywhere: it is shown as plain text.
    void setText(const QString& text);

    QPushButton* okButton() const { return okButton_; }

private:
    QLabel* text_;
    QPushButton* okButton_;
};

} // namespace peliko
