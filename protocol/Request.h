#pragma once

#include "protocol/Bytes.h"
#include "protocol/SID.h"

#include <array>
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
    Request(Request&&) = default;
    Request& operator=(Request&&) = default;

    std::optional<std::uint16_t> frameLength() const { return frameLength_; }
    const SID& sid() const { return sid_; }

    // For variable-length commands: the length field is never recomputed from the bytes.
    void setFrameLength(std::uint16_t length);

    // The finished frame, logged on the way; empty for a request without a
    // service code. Assembles header, payload and checksum, so it is called
    // once; the frame lives as long as the request.
    const Bytes& build();

    std::string toString() const;
    std::string log() const;

    Bytes data;

protected:
    void setCheckSum();

private:
    static constexpr std::size_t kHeaderLength = 6;

    // The bytes the log forms show: the frame once built, the header before.
    ByteView frame() const;

    // The header waits here until build() puts the frame together, so that
    // making a request allocates nothing; a request without a service code has none.
    std::array<std::uint8_t, kHeaderLength> header_{};
    std::size_t headerLength_ = 0;
    Bytes array_;
    std::optional<std::uint16_t> frameLength_;
    SID sid_ = SID::UNKNOWN;
    std::uint8_t checksum_ = 0;
};

// The HTML line of a frame in the communication log: long frames show their
// first 30 bytes and their checksum in decimal.
std::string frameLogLine(std::string_view prefix, const SID& sid, ByteView frame);

} // namespace peliko
