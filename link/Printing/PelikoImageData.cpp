/*
 * Holds the bytes of one transfer and hands them out as numbered packets. The constructors that
 * take a picture or a made JPEG first reduce it to bytes, and all end in the one that takes bytes,
 * which checks them and derives the chunk size from the write length. changeFrameSize may then
 * replace that size, and nextPacket walks the buffer by index. Since a packet's offset is its
 * index times the current chunk size, the size has to be settled before the first packet is taken;
 * a later change would skip or repeat bytes.
 */
#include "PelikoImageData.h"

#include "core/Log.h"
#include "core/PelikoError.h"
#include "core/RequestError.h"
#include "imaging/FilmCanvas.h"
#include "imaging/SizeLimitedJpeg.h"
#include "protocol/PelikoDeviceInfo.h"

#include <utility>

namespace peliko {
namespace {

// The film of the printers that are not VEXA, portrait.
constexpr int kOtherFilmWidth = 600;
constexpr int kOtherFilmHeight = 800;

Bytes loggedJpeg(const SizeLimitedJpeg& made) {
    // Written before the check, so that the log also shows how a failed compression went.
    made.writeLogLines();
    if (!made.bytes) {
        throw RequestError::Descrption("Invalid image");
    }
    Log::file("Print_Image: Image size after compression = " + std::to_string(made.bytes->size()));
    return Bytes(made.bytes->begin(), made.bytes->end());
}

Bytes jpeg(const Image& image, double compressionSizeInKb, bool isVexa) {
    return loggedJpeg(isVexa ? sizeLimitedJpeg(image, compressionSizeInKb, kFilmWidth, kFilmHeight)
                             : sizeLimitedJpeg(image, compressionSizeInKb, kOtherFilmWidth, kOtherFilmHeight));
}

} // namespace

PelikoImageData::PelikoImageData(const Image& image, const SID& sid, double compressionSizeInKb, bool isVexa,
                                 std::int64_t writeLength)
    : PelikoImageData(jpeg(image, compressionSizeInKb, isVexa), sid, writeLength) {}

PelikoImageData::PelikoImageData(const SizeLimitedJpeg& made, const SID& sid, std::int64_t writeLength)
    : PelikoImageData(loggedJpeg(made), sid, writeLength) {}

// array_ is declared before byteCount_ and so is initialized first; byteCount_ therefore counts
// the bytes already moved in. Empty data is reported ahead of a bad write length.
PelikoImageData::PelikoImageData(Bytes data, const SID& sid, std::int64_t writeLength)
    : array_(std::move(data)), byteCount_(array_.size()), sid_(sid) {
    if (array_.empty()) {
        throw RequestError::Descrption("Invalid image");
    }
    if (!isValidWriteLength(writeLength)) {
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
    adoptPacketLength(writeLength - kFrameOverhead);
}

void PelikoImageData::changeFrameSize(std::uint32_t packetLength, const PelikoDeviceInfo* connectedDeviceInfo) {
    if (!isValidFrameSize(packetLength)) {
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
    if (connectedDeviceInfo && !connectedDeviceInfo->isVK4()) {
        // With 1000 bytes and frames of 300 the remainder is 100, so 200 zeros are added and four
        // full frames result. byteCount_ stays 1000.
        const auto remainder = array_.size() % packetLength;
        if (remainder != 0) {
            array_.resize(array_.size() + packetLength - remainder, 0);
        }
    }
    adoptPacketLength(packetLength);
}

// Expects a length of at least 1, which both callers have checked, since it divides by it. The
// count is rounded up: 1000 bytes in chunks of 171 take 6 packets.
void PelikoImageData::adoptPacketLength(std::int64_t packetLength) {
    packetLength_ = packetLength;
    const auto size = static_cast<std::int64_t>(array_.size());
    iterationCount_ = size / packetLength_ + (size % packetLength_ != 0 ? 1 : 0);
}

ImageRequest PelikoImageData::nextPacket() {
    // The index starts at -1, so the first packet gets number 0 and progress 0; the third of four
    // gets number 2 and progress 50.
    const std::int64_t n = ++currentIndex_;
    progress_ = static_cast<float>(n) / static_cast<float>(iterationCount_) * 100.0f;
    ImageRequest packet(sid_);
    if (n >= iterationCount_) {
        return packet;
    }
    const auto first = array_.begin() + n * packetLength_;
    // The last chunk takes whatever is left, which may be less than a full one: 145 bytes for 1000
    // bytes in chunks of 171.
    const auto last = n < iterationCount_ - 1 ? first + packetLength_ : array_.end();
    const auto chunkSize = static_cast<std::int64_t>(last - first);
    // Fits 16 bits because accepted chunk sizes stop at kMaximumFrameSize.
    packet.setFrameLength(static_cast<std::uint16_t>(chunkSize + kFrameOverhead));
    // The payload is the four bytes of the sequence number and the chunk.
    packet.data.reserve(static_cast<std::size_t>(4 + chunkSize));
    packet.setSequenceNumber(static_cast<std::uint32_t>(n));
    packet.setImageParts(ByteView(first, last));
    return packet;
}

} // namespace peliko
