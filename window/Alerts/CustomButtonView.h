#pragma once

#include "window/Alerts/CustomMessage.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace peliko {

// The buttons of an alert. One OK or one Cancel button answers Return and
// keypad Enter; an OK and Cancel pair keeps one of them highlighted (OK
// first), Tab and the arrow keys move the highlight, and Return or keypad
// Enter presses the highlighted one.
class CustomButtonView final : public QWidget {
    Q_OBJECT

public:
    CustomButtonView(AlertButtonType buttonType, std::function<void()> okAction, std::function<void()> cancelAction,
                     QWidget* parent = nullptr);

    // 0 while OK is highlighted, 1 while Cancel is.
    int highlightIndex() const { return highlightIndex_; }

    // The buttons shown, OK first; none of a type the view does not show.
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    QPushButton* addButton(const QString& title);
    void toggleHighlight();
    void showHighlight();

    std::function<void()> okAction_;
    std::function<void()> cancelAction_;
    int highlightIndex_ = 0;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace peliko
