#pragma once

#include "protocol/Bytes.h"
#include "protocol/SID.h"

#include <optional>
#include <string>

namespace peliko {

// One outgoing frame: "Ab", the length of the whole frame, mode, type, payload
// and a checksum. Command classes append their payload to `data` before build().
class Request {
public:
    Request() = default;
    explicit Request(SID sid);
    virtual ~Request() = default;

    Request(const Request&) = default;
    Request& operator=(const Request&) = default;

    std::optional<std::uint16_t> frameLength() const { return frameLength_; }
    const SID& sid() const { return sid_; }

    // For variable-length commands: the length field is never recomputed from the bytes.
    void setFrameLength(std::uint16_t length);

    // The finished frame, logged on the way; empty for a request without a
    // service code. Appends payload and checksum, so it is called once.
    Bytes build();

    std::string toString() const;
    std::string log() const;

    Bytes data;

protected:
    void setCheckSum();

private:
    Bytes array_;
    std::optional<std::uint16_t> frameLength_;
    SID sid_ = SID::UNKNOWN;
    std::uint8_t checksum_ = 0;
};

// The HTML line of a frame in the communication log: long frames show their
// first 30 bytes and their checksum in decimal.
std::string frameLogLine(std::string_view prefix, const SID& sid, ByteView frame);

} // namespace peliko
