#pragma once

#include "protocol/Request.h"

namespace peliko::test {

// Request frames as the application builds them, for the printer to answer.
inline Bytes request(const SID& sid, Bytes payload = {}) {
    Request frame(sid);
    frame.data = std::move(payload);
    return frame.build();
}

// An image data packet: its sequence number and its chunk.
inline Bytes packet(std::uint32_t sequence, const Bytes& chunk) {
    Request frame(SID::PRINT_IMAGE_DOWNLOAD);
    frame.setFrameLength(static_cast<std::uint16_t>(chunk.size() + 11));
    appendUInt32(frame.data, sequence);
    frame.data.insert(frame.data.end(), chunk.begin(), chunk.end());
    return frame.build();
}

// The announcement of a JPEG image of `size` bytes.
inline Bytes announce(std::uint32_t size) {
    Bytes payload{0x02, 0x00, 0x00, 0x00};
    appendUInt32(payload, size);
    return request(SID::PRINT_IMAGE_DOWNLOAD_START, payload);
}

} // namespace peliko::test
