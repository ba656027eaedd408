#pragma once

#include "core/MessageGroup.h"

#include <QString>

#include <functional>

namespace peliko {

// The buttons an alert has.
enum class AlertButtonType {
    ok,
    cancel,
    okCancel,
};

// Carried by every message; nothing reads it.
enum class AlertTask {
    general,
};

// One alert: the sheet of its group shows the text as it stands, with its buttons.
struct CustomMessage {
    MessageGroup group;
    QString content;
    AlertButtonType buttonType;
    AlertTask alertTask = AlertTask::general;
    // An action a message does not need does nothing.
    std::function<void()> okAction = [] {};
    std::function<void()> cancelAction = [] {};
};

} // namespace peliko
