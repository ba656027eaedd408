#pragma once

#include "window/Views/Sheet.h"

#include <functional>

class QPushButton;

namespace peliko {

// A sheet that explains a refused entry: the message above an OK button,
// 350 wide. The button, Return and keypad Enter run the same action.
class MessageSheet final : public Sheet {
    Q_OBJECT

public:
    static constexpr int kWidth = 350;

    // Owned by `owner`, whose window it blocks while it is up.
    MessageSheet(QWidget* owner, const QString& message, std::function<void()> okAction);

    QPushButton* okButton() const { return okButton_; }

private:
    QPushButton* okButton_;
};

} // namespace peliko
