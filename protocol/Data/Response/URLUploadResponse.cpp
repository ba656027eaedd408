/*
 * Decodes camera upload and post-view replies into the fields that belong to the command; the
 * others keep their defaults.
 */
#include "URLUploadResponse.h"

#include "protocol/Utf8.h"

namespace peliko {
namespace {

// Both bounds are inclusive: bytes 1 to 20 hold the name, so the database index follows at 21.
constexpr std::size_t kFileNameFirst = 1;
constexpr std::size_t kFileNameLast = 20;

} // namespace

URLUploadResponse::URLUploadResponse(const SID& sid, const std::optional<Bytes>& data)
    : CommandResponse(data, sid, Validation::commandAndLength) {
    if (!reachesReplyLength()) {
        return;
    }
    const ByteView p = payload();
    if (sid == SID::URL_UPLOAD_INFO) {
        uploadFileInformation_ = getUInt8(p, 0);
        fileName_ = utf8Text(objects(p, kFileNameFirst, kFileNameLast)).value_or("");
        dbIndex_ = getUInt32(p, 21);
    } else if (isOneOf(sid,
                       {SID::URL_PICTURE_UPLOAD_START, SID::URL_AUDIO_UPLOAD_START, SID::POST_VIEW_UPLOAD_START})) {
        // Byte 0 is skipped; the two sizes take bytes 1 to 4 and 5 to 8.
        totalSize_ = getUInt32(p, 1);
        frameSize_ = getUInt32(p, 5);
    } else if (isOneOf(sid, {SID::URL_PICTURE_UPLOAD, SID::URL_AUDIO_UPLOAD, SID::POST_VIEW_UPLOAD})) {
        sequenceNumber_ = getUInt32(p, 0);
        data_ = bytesFrom(p, 4);
    } else if (sid == SID::URL_UPLOAD_ADDRESS && getUInt8(p, 0) != 0) {
        // With a leading byte of 0 this branch is not entered and data_ stays empty.
        data_ = bytesFrom(p, 1);
    }
}

} // namespace peliko
