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
    // Its answer ends the process, decided when the alert goes up. A
    // question that may end it, as the film question's Cancel does, is not
    // such an alert.
    bool endsTheProcess = false;
    // An action a message does not need does nothing.
    std::function<void()> okAction = [] {};
    std::function<void()> cancelAction = [] {};
};

} // namespace peliko
