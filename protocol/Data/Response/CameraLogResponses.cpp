/*
 * Decodes camera log replies during construction, choosing the layout from the command. The shared
 * list class reads the sizes or the slice and keeps the raw type byte; the date and filter classes
 * then map that byte to their own enum, so they depend on the base constructor having run. The
 * sub-total reply has no type byte, so its fields sit one byte earlier.
 */
#include "CameraLogResponses.h"

namespace peliko {
CameraLogListResponse::CameraLogListResponse(const SID& sid, const std::optional<Bytes>& data)
    : CommandResponse(data, sid, Validation::commandAndLength) {
    // A reply that stops here keeps zero sizes, empty data and no type byte.
    if (!reachesReplyLength()) {
        return;
    }
    const ByteView p = payload();
    if (isOneOf(sid, {SID::CAMERA_LOG_DATE_START, SID::CAMERA_LOG_FILTER_START})) {
        totalSize_ = getUInt32(p, 1);
        frameSize_ = getUInt32(p, 5);
        num_ = getUInt32(p, 9);
    } else if (isOneOf(sid, {SID::CAMERA_LOG_DATE_DATA, SID::CAMERA_LOG_FILTER_DATA})) {
        sequenceNumber_ = getUInt32(p, 1);
        // The type byte takes offset 0 and the sequence number 1 to 4, so the slice starts at 5.
        data_ = bytesFrom(p, 5);
    } else if (!isOneOf(sid, {SID::CAMERA_LOG_DATE_CLEAR, SID::CAMERA_LOG_FILTER_CLEAR})) {
        // Returns before the type byte is read; the CLEAR commands pass this test and decode that
        // byte alone.
        return;
    }
    typeByte_ = getUInt8(p, 0);
}

CameraLogDateResponse::CameraLogDateResponse(const SID& sid, const std::optional<Bytes>& data)
    : CameraLogListResponse(sid, data) {
    if (typeByte()) {
        // An unknown value becomes SHOOTING_DATE, which is also the result when no type byte was
        // decoded.
        type_ = fromRawValue<CAMERA_LOG_DATE_TYPE>(*typeByte()).value_or(CAMERA_LOG_DATE_TYPE::SHOOTING_DATE);
    }
}

CameraLogFilterResponse::CameraLogFilterResponse(const SID& sid, const std::optional<Bytes>& data)
    : CameraLogListResponse(sid, data) {
    if (typeByte()) {
        type_ = fromRawValue<CAMERA_LOG_FILTER_TYPE>(*typeByte()).value_or(CAMERA_LOG_FILTER_TYPE::UNDEFINED);
    }
}

CameraLogSubTotalResponse::CameraLogSubTotalResponse(const SID& sid, const std::optional<Bytes>& data)
    : CommandResponse(data, sid, Validation::commandAndLength) {
    if (!reachesReplyLength()) {
        return;
    }
    const ByteView p = payload();
    if (sid == SID::CAMERA_LOG_SUBTOTAL_START) {
        totalSize_ = getUInt32(p, 0);
        frameSize_ = getUInt32(p, 4);
        profileInfo_ = getUInt32(p, 8);
    } else if (sid == SID::CAMERA_LOG_SUBTOTAL_DATA) {
        sequenceNumber_ = getUInt32(p, 0);
        data_ = bytesFrom(p, 4);
    }
}

} // namespace peliko
