/*
 * Joins the notifications of one long reply into a single frame, after judging whether a reply
 * that failed validation can still grow.
 */
#include "SplitReply.h"

#include "core/PelikoError.h"
#include "protocol/Response.h"

namespace peliko {

bool SplitReply::mayContinue(const Response& reply, const PelikoError& failure) {
    const bool isWhole = reply.array().size() == reply.frameLength();
    const bool isRefusal = failure.errorCode() == PelikoErrorCode::PELIKO_ERROR &&
                           reply.resultCode() != PelikoResult::OK && failure.resultCode() == reply.resultCode();
    return !(isWhole && isRefusal);
}

void SplitReply::join(const Bytes& part) {
    if (!bytes_) {
        return;
    }
    // With 65,530 bytes held, a part of 5 fits and one of 6 throws.
    if (bytes_->size() + part.size() > kLongestFrame) {
        bytes_.reset();
        throw PelikoError(PelikoErrorCode::INVALID_RESPONSE);
    }
    bytes_->insert(bytes_->end(), part.begin(), part.end());
}

} // namespace peliko
