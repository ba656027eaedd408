/*
 * Decodes print, picture and firmware replies into a frame size, a sequence number or an end time,
 * depending on the command. FirmwareResponse lets that decoding run first and then reads its
 * request number.
 */
#include "PrintImageResponse.h"

namespace peliko {
namespace {

constexpr double kEndMargin = 3.0;

} // namespace

PrintImageResponse::PrintImageResponse(const SID& sid, const std::optional<Bytes>& data, Clock::time_point receivedAt)
    : CommandResponse(data, sid, Validation::command), endDate_(receivedAt) {
    if (resultCode() != PelikoResult::OK || !reachesReplyLength()) {
        return;
    }
    const ByteView p = payload();
    if (isOneOf(sid,
                {SID::PRINT_IMAGE_DOWNLOAD_START, SID::FIRMWARE_DOWNLOAD_START, SID::FRAME_PICTURE_DOWNLOAD_START})) {
        frameSize_ = getUInt32(p, 0);
    } else if (isOneOf(sid, {SID::PRINT_IMAGE_DOWNLOAD, SID::FIRMWARE_DOWNLOAD, SID::FRAME_PICTURE_DOWNLOAD})) {
        sequenceNumber_ = getUInt32(p, 0);
    } else if (isOneOf(sid, {SID::PRINT_IMAGE, SID::POST_VIEW_PRINT, SID::FIRMWARE_BACKUP, SID::FIRMWARE_PROGRAM})) {
        // FIRMWARE_PROGRAM has its 16-bit request number in bytes 0 and 1, which moves the time to
        // byte 2.
        const std::size_t timeByte = sid == SID::FIRMWARE_PROGRAM ? 2 : 0;
        // An announced 10 gives 13.0 seconds, so endDate_ becomes receivedAt plus 13 seconds.
        endTime_ = getUInt8(p, timeByte) + kEndMargin;
        endDate_ = receivedAt + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(endTime_));
    }
}

FirmwareResponse::FirmwareResponse(const SID& sid, const std::optional<Bytes>& data, Clock::time_point receivedAt)
    : PrintImageResponse(sid, data, receivedAt) {
    // Stands outside the base constructor's early return, so it depends on the command alone, not
    // on the result code or stated length.
    if (sid == SID::FIRMWARE_PROGRAM || sid == SID::FIRMWARE_PROGRAM_INFORMATION) {
        programRequestNumber_ = getUInt16(payload(), 0);
    }
}

} // namespace peliko
