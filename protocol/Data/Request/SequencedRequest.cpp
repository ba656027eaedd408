/*
 * Records the number and writes it behind whatever payload the request already holds.
 */
#include "SequencedRequest.h"

namespace peliko {

void SequencedRequest::setSequenceNumber(std::uint32_t seqNumber) {
    sequenceNumber_ = seqNumber;
    appendUInt32(data, seqNumber);
}

} // namespace peliko
