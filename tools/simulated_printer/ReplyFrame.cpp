/*
 * Builds a reply by appending its fields in wire order, with the checksum last because it covers
 * the bytes before it.
 */
#include "ReplyFrame.h"

#include <numeric>

namespace peliko::simulator {
namespace {
// Two marker bytes, two of length, then mode, type, result and checksum.
constexpr std::size_t kFrameOverhead = 8;
} // namespace

Bytes replyFrame(std::uint8_t mode, std::uint8_t type, PelikoResult result, ByteView payload) {
    const auto length = static_cast<std::uint16_t>(payload.size() + kFrameOverhead);
    Bytes frame{0x61, 0x42};
    appendUInt16(frame, length);
    frame.push_back(mode);
    frame.push_back(type);
    frame.push_back(rawValue(result));
    frame.insert(frame.end(), payload.begin(), payload.end());
    const unsigned sum = std::accumulate(frame.begin(), frame.end(), 0u);
    // With no payload and zero mode, type and result, the sum is 0xAB and the checksum 0x54.
    frame.push_back(static_cast<std::uint8_t>(0xFF - (sum & 0xFF)));
    return frame;
}

} // namespace peliko::simulator
