#include "SlicedDownload.h"

#include "core/PelikoError.h"
#include "link/Printing/PelikoImageData.h"

namespace peliko {

void SlicedDownload::start(std::uint32_t announcedTotalSize, std::uint32_t announcedFrameSize) {
    // The frame size says how the bytes come, so it matters only when there are bytes to come.
    const bool fetchesBytes = announcedTotalSize > 0;
    if (announcedTotalSize > largestTotalSize_ ||
        (fetchesBytes && !PelikoImageData::isValidFrameSize(announcedFrameSize))) {
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
    totalSize = announcedTotalSize;
    frameSize = announcedFrameSize;
    sequenceNumber = 0;
    dataArray.clear();
}

void SlicedDownload::append(std::uint32_t replySequenceNumber, const Bytes& data) {
    // Slices are asked for one by one, so only the one asked for can be
    // right; with the total capped, the numbers never run out of 32 bits.
    // An empty slice would ask for the same bytes for ever, unless nothing
    // more was expected (a total of 0 is still asked for once).
    if (replySequenceNumber != sequenceNumber || (data.empty() && !isComplete())) {
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
    dataArray.insert(dataArray.end(), data.begin(), data.end());
    sequenceNumber = replySequenceNumber + 1;
}

} // namespace peliko
