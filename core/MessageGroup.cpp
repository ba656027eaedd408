/*
 * Converts groups to names and back; the reverse direction compares against rawValue, so the names
 * are written only once.
 */
#include "MessageGroup.h"

namespace peliko {

QString rawValue(MessageGroup group) {
    switch (group) {
    case MessageGroup::abnormal: return QStringLiteral("abnormal");
    case MessageGroup::bleErrorCode: return QStringLiteral("bleErrorCode");
    case MessageGroup::uiErrorCode: return QStringLiteral("uiErrorCode");
    case MessageGroup::information: return QStringLiteral("information");
    }
    return {};
}

std::optional<MessageGroup> messageGroupFromRawValue(const QString& raw) {
    // A group left out of kAllMessageGroups would never be found here.
    for (const MessageGroup group : kAllMessageGroups) {
        if (raw == rawValue(group)) {
            return group;
        }
    }
    return std::nullopt;
}

} // namespace peliko
