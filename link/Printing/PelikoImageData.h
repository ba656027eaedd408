#pragma once

#include "imaging/Image.h"
#include "imaging/SizeLimitedJpeg.h"
#include "protocol/Bytes.h"
#include "protocol/Data/Request/ImageRequests.h"
#include "protocol/SID.h"

#include <cstddef>
#include <cstdint>

namespace peliko {

class PelikoDeviceInfo;

// The bytes of an image or firmware transfer, cut into numbered data-packet
// frames. A packet's chunk is sized so that its frame fits one write of the
// connection, until the printer dictates its own frame size.
class PelikoImageData {
public:
    // "Ab", length, mode, type, sequence number and checksum around a chunk.
    static constexpr std::int64_t kFrameOverhead = 11;
    // The longest chunk whose frame length still fits the 16-bit length field.
    static constexpr std::int64_t kMaximumFrameSize = 0xFFFF - kFrameOverhead;

    // Whether a frame size from the printer can be used: 1 to kMaximumFrameSize.
    static constexpr bool isValidFrameSize(std::int64_t frameSize) {
        return frameSize >= 1 && frameSize <= kMaximumFrameSize;
    }
    // Whether a connection's write length leaves room for packet data: its
    // chunk (the write length less the frame overhead) must be a valid frame size.
    static constexpr bool isValidWriteLength(std::int64_t writeLength) {
        return isValidFrameSize(writeLength - kFrameOverhead);
    }

    // The image as a JPEG of at most compressionSizeInKb kilobytes, at the
    // film's pixel size of a VEXA printer (1260 x 840) or of the others
    // (600 x 800). Throws RequestError "Invalid image" when no such JPEG can
    // be made, and PelikoError (INVALID_RESPONSE, UNKNOWN, UNKNOWN) when the
    // write length is not valid.
    PelikoImageData(const Image& image, const SID& sid, double compressionSizeInKb, bool isVexa,
                    std::int64_t writeLength);
    // A JPEG made earlier by sizeLimitedJpeg, its log lines written now as
    // the first constructor writes them; the same errors.
    PelikoImageData(const SizeLimitedJpeg& made, const SID& sid, std::int64_t writeLength);
    // Encoded bytes, taken as they are; the same errors, "Invalid image" for no bytes.
    PelikoImageData(Bytes data, const SID& sid, std::int64_t writeLength);

    // Adopts the printer's frame size. The buffer is zero-padded to a whole
    // number of frames when the connected printer's device record is known
    // and its model is not "WN3"; connectedDeviceInfo is null when no printer
    // is connected, its information is not fetched or it has no such record.
    // Throws PelikoError (INVALID_RESPONSE, UNKNOWN, UNKNOWN), changing
    // nothing, when the frame size is not valid.
    void changeFrameSize(std::uint32_t packetLength, const PelikoDeviceInfo* connectedDeviceInfo);

    // The next data packet; past the last one a bare request of the service
    // code with no chunk, no sequence number and no payload.
    ImageRequest nextPacket();

    // The buffer, with any padding.
    const Bytes& array() const { return array_; }
    // What the transfer announces: the byte count of the image or data
    // itself, whatever padding follows it.
    std::size_t byteCount() const { return byteCount_; }
    const SID& sid() const { return sid_; }
    std::int64_t currentIndex() const { return currentIndex_; }
    std::int64_t packetLength() const { return packetLength_; }
    std::int64_t iterationCount() const { return iterationCount_; }
    // Percentage of packets handed out before the latest one.
    float progress() const { return progress_; }

private:
    void adoptPacketLength(std::int64_t packetLength);

    std::int64_t currentIndex_ = -1;
    Bytes array_;
    std::size_t byteCount_ = 0;
    std::int64_t packetLength_ = 0;
    std::int64_t iterationCount_ = 0;
    SID sid_;
    float progress_ = 0;
};

} // namespace peliko
