#pragma once

#include <QString>

#include <array>
#include <optional>

namespace peliko {

// The four alert groups; the alert layer keeps one alert per group.
enum class MessageGroup {
    abnormal,
    bleErrorCode,
    uiErrorCode,
    information,
};

inline constexpr std::array<MessageGroup, 4> kAllMessageGroups{MessageGroup::abnormal, MessageGroup::bleErrorCode,
                                                               MessageGroup::uiErrorCode, MessageGroup::information};

// The group's own name.
QString rawValue(MessageGroup group);
// Only the exact name of a group gives it.
std::optional<MessageGroup> messageGroupFromRawValue(const QString& raw);

} // namespace peliko
