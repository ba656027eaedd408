/*
 * Cuts a byte stream into request frames. take() appends each write to the buffer, skips to the
 * signature, reads the length behind it and hands out every whole frame with its checksum verdict,
 * even a wrong one. An unfinished rest waits for the next write.
 */
#include "FrameAssembler.h"

#include <numeric>

namespace peliko::simulator {
namespace {
constexpr std::uint8_t kSignature[] = {0x41, 0x62};
constexpr std::uint16_t kShortestRequest = 7;
} // namespace

bool hasValidRequestChecksum(ByteView frame) {
    if (frame.empty()) {
        return false;
    }
    // The checksum complements the sum of the bytes before it: 41 62 00 07 00 00 adds up to 0xAA,
    // so 0x55 must follow.
    const unsigned sum = std::accumulate(frame.begin(), frame.end() - 1, 0u);
    return static_cast<std::uint8_t>(~sum & 0xFF) == frame.back();
}

void FrameAssembler::dropUntilSignature(std::size_t from) {
    std::size_t next = from;
    // A lone 0x41 at the end is kept, as its 0x62 may come with the next write.
    while (next < buffer_.size() && !(buffer_[next] == kSignature[0] &&
                                      (next + 1 == buffer_.size() || buffer_[next + 1] == kSignature[1]))) {
        ++next;
    }
    dropped_ += next;
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(next));
}

std::vector<FrameAssembler::Frame> FrameAssembler::take(ByteView written) {
    buffer_.insert(buffer_.end(), written.begin(), written.end());
    std::vector<Frame> frames;
    while (true) {
        dropUntilSignature(0);
        if (buffer_.size() < 4) {
            return frames;
        }
        const std::uint16_t length = getUInt16(buffer_, 2);
        if (length < kShortestRequest) {
            // Starting at 1 steps past the present signature; from 0 the loop would find it again
            // forever.
            dropUntilSignature(1);
            continue;
        }
        if (buffer_.size() < length) {
            return frames;
        }
        Bytes frame(buffer_.begin(), buffer_.begin() + length);
        buffer_.erase(buffer_.begin(), buffer_.begin() + length);
        const bool valid = hasValidRequestChecksum(frame);
        frames.push_back({std::move(frame), valid});
    }
}

void FrameAssembler::reset() { buffer_.clear(); }

} // namespace peliko::simulator
