#pragma once

#include "protocol/Bytes.h"
#include "protocol/ProtocolEnums.h"
#include "protocol/SID.h"

#include <array>
#include <cstdint>
#include <optional>

namespace peliko::simulator {

// A camera's usage logs and favourite settings. Each log goes out in numbered
// slices of the frame size after a start command has told its sizes, and a
// clear command empties it.
class CameraLogs {
public:
    // The reply to a camera-log or camera-settings command; nothing for any other command.
    std::optional<Bytes> answer(const SID& sid, ByteView payload);

    Bytes& dateLog(CAMERA_LOG_DATE_TYPE type) { return dateLogs_[rawValue(type)]; }
    // The camera keeps no log of the undefined filter type.
    Bytes& filterLog(CAMERA_LOG_FILTER_TYPE type) {
        return type == CAMERA_LOG_FILTER_TYPE::PRINT_FILTER ? printFilterLog_ : shootingFilterLog_;
    }

    Bytes subTotalLog;
    std::uint32_t frameSize = 64;
    std::uint32_t profileInfo = 0;
    bool isFavoriteExperienceEvenOnce = false;
    // The three favourites, each as its A and B value.
    std::array<std::uint8_t, 6> favorites{};

private:
    Bytes settings(ByteView payload) const;
    Bytes subTotal(const SID& sid, ByteView payload);
    // A date or filter log command: its log type byte comes first.
    Bytes typedLog(const SID& sid, ByteView payload, Bytes* log);
    Bytes* logOfType(const SID& sid, std::uint8_t type);
    std::optional<Bytes> slice(const Bytes& log, std::uint32_t sequenceNumber) const;

    std::array<Bytes, 3> dateLogs_;
    Bytes shootingFilterLog_;
    Bytes printFilterLog_;
};

} // namespace peliko::simulator
