#pragma once

#include "protocol/Bytes.h"

#include <cstdint>

namespace peliko {

// What a camera sends in numbered slices after announcing its sizes: an
// upload's picture or sound, or a usage log. The sizes and slice numbers are
// the camera's word, so each is checked before anything is kept; a refusal
// throws PelikoError (INVALID_RESPONSE, UNKNOWN, UNKNOWN).
class SlicedDownload {
public:
    // The largest picture or sound, and the largest log, a camera may announce.
    static constexpr std::uint32_t kLargestUpload = 32u * 1024 * 1024;
    static constexpr std::uint32_t kLargestLog = 1024 * 1024;

    explicit SlicedDownload(std::uint32_t largestTotalSize) : largestTotalSize_(largestTotalSize) {}

    // A start reply: a total above the limit, or a frame size outside
    // 1 to 65,524 when there are bytes to fetch, is refused; otherwise the
    // bytes so far are dropped and the slice numbers start again at 0.
    void start(std::uint32_t announcedTotalSize, std::uint32_t announcedFrameSize);
    // A data reply: only the slice asked for, with at least one byte while
    // bytes are still expected, is kept.
    void append(std::uint32_t replySequenceNumber, const Bytes& data);
    bool isComplete() const { return dataArray.size() >= totalSize; }

    Bytes dataArray;
    // The slice to ask for next.
    std::uint32_t sequenceNumber = 0;
    std::uint32_t frameSize = 0;
    std::uint32_t totalSize = 0;

private:
    std::uint32_t largestTotalSize_;
};

} // namespace peliko
