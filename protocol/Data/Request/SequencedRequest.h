#pragma once

#include "protocol/Request.h"

#include <optional>

namespace peliko {

// A request whose payload carries a sequence number: of a data packet, a
// camera-log slice or an upload frame.
class SequencedRequest : public Request {
public:
    std::optional<std::uint32_t> sequenceNumber() const { return sequenceNumber_; }

    // Stores the number and appends it to the payload as four big-endian
    // bytes; a second call appends again.
    void setSequenceNumber(std::uint32_t seqNumber);

protected:
    explicit SequencedRequest(const SID& sid) : Request(sid) {}

private:
    std::optional<std::uint32_t> sequenceNumber_;
};

} // namespace peliko
