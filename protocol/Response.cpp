/*
 * Parses a received frame and checks it in two stages. The constructor rejects only data that
 * cannot be a frame, so a reply with a bad checksum or a failure result still becomes an object
 * that can be logged. Callers must run validate() before they rely on the content.
 */
#include "Response.h"

#include "core/Log.h"
#include "core/PelikoError.h"
#include "protocol/Request.h"

#include <numeric>

namespace peliko {
namespace {

constexpr std::uint16_t kSignature = 0x6142;
// Signature 2, length 2, mode and type 2, result 1 and checksum 1.
constexpr std::size_t kShortestFrame = 8;

} // namespace

Response::Response(const std::optional<Bytes>& data) {
    if (!data || data->size() < kShortestFrame) {
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
    array_ = *data;
    frameLength_ = getUInt16(array_, 2);
    resultCode_ = pelikoResult(array_[6]).value_or(PelikoResult::UNKNOWN);
    header_ = getUInt16(array_, 0);
    if (header_ != kSignature) {
        // The rejected frame is logged before the throw; sid_ is still UNKNOWN at this point.
        Log::fileLazily([this] { return toString(); });
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
    sid_ = SID::parse(array_[4], array_[5]);
    Log::fileLazily([this] { return toString(); });
}

ByteView Response::payload() const {
    if (array_.size() <= kShortestFrame) {
        return {};
    }
    // The real size counts here, not the stated length: a 10-byte frame yields 2 bytes, at indexes
    // 7 and 8.
    return ByteView(array_).subspan(payloadIndex, array_.size() - kShortestFrame);
}

bool Response::isChecksumValid() const {
    if (array_.empty()) {
        return false;
    }
    const unsigned sum = std::accumulate(array_.begin(), array_.end(), 0u);
    return (sum & 0xFF) == 0xFF;
}

void Response::validate() const {
    // The checksum comes first because damaged bytes could make the service code or result
    // meaningless.
    if (!isChecksumValid()) {
        throw PelikoError(PelikoErrorCode::INVALID_CHECKSUM);
    }
    if (sid_.isPlaceholder()) {
        throw PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::PELIKO_INVALID_SID,
                          supplementaryErrorrResult::UNKNOWN);
    }
    if (resultCode_ != PelikoResult::OK) {
        throw PelikoError(PelikoErrorCode::PELIKO_ERROR, resultCode_, supplementaryErrorrResult::UNKNOWN);
    }
}

std::string Response::toString() const {
    return frameLogLine("<div style='color:blue'><b>RESPONSE: ", sid_, array_);
}

std::string Response::log() const { return "\nResponse:" + hexBytes(array_); }

} // namespace peliko
