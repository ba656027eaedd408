/*
 * Holds the messages by group and signals only when an insert or a clear has really altered the
 * map.
 */
#include "MessageManager.h"

namespace peliko {

void MessageManager::addMessage(const CustomMessage& message) {
    // emplace() reports false for a taken group, so a duplicate is dropped silently.
    if (messages_.emplace(message.group, message).second) {
        emit messagesChanged();
    }
}

std::optional<CustomMessage> MessageManager::getMessage(MessageGroup group) const {
    const auto found = messages_.find(group);
    if (found == messages_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void MessageManager::clearMessages(MessageGroup group) {
    if (messages_.erase(group) > 0) {
        emit messagesChanged();
    }
}

} // namespace peliko
