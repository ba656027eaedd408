#pragma once

#include "protocol/Bytes.h"
#include "protocol/SID.h"

#include <optional>

namespace peliko {

// An intact reply frame of a command with its result byte and payload; the
// stated length is the byte count unless given.
inline Bytes reply(const SID& sid, const Bytes& payload, std::uint8_t result = 0x00,
                   std::optional<std::uint16_t> statedLength = std::nullopt) {
    Bytes frame{0x61, 0x42};
    appendUInt16(frame, statedLength.value_or(static_cast<std::uint16_t>(payload.size() + 8)));
    frame.insert(frame.end(), {sid.modeMode, sid.typeCode, result});
    frame.insert(frame.end(), payload.begin(), payload.end());
    unsigned sum = 0;
    for (const auto byte : frame) {
        sum += byte;
    }
    frame.push_back(static_cast<std::uint8_t>(~sum & 0xFF));
    return frame;
}

} // namespace peliko
