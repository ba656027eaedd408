#pragma once

#include "protocol/Bytes.h"

#include <vector>

namespace peliko::simulator {

// Joins the values written to the printer into request frames by their length
// field, as the printer does: a frame may come in several writes, and one
// write may finish one frame and begin the next.
class FrameAssembler {
public:
    struct Frame {
        Bytes bytes;
        bool checksumValid;
    };

    // The frames this write completes. Bytes that cannot begin a frame (no
    // "Ab", or a length under 7) are dropped up to the next "Ab".
    std::vector<Frame> take(ByteView written);
    void reset();

    std::size_t droppedBytes() const { return dropped_; }
    bool hasPartialFrame() const { return !buffer_.empty(); }

private:
    void dropUntilSignature(std::size_t from);

    Bytes buffer_;
    std::size_t dropped_ = 0;
};

// Whether the last byte of a request frame is its checksum.
bool hasValidRequestChecksum(ByteView frame);

} // namespace peliko::simulator
