#pragma once

#include "window/Alerts/CustomMessage.h"

#include <QObject>

#include <map>
#include <optional>

namespace peliko {

// The alerts waiting to be shown, at most one per group: the first message of
// a group stays until its group is cleared.
class MessageManager final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Stores the message unless its group already holds one.
    void addMessage(const CustomMessage& message);
    std::optional<CustomMessage> getMessage(MessageGroup group) const;
    void clearMessages(MessageGroup group);

signals:
    void messagesChanged();

private:
    std::map<MessageGroup, CustomMessage> messages_;
};

} // namespace peliko
