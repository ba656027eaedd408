#pragma once

#include "core/ErrorCodes.h"
#include "protocol/Bytes.h"
#include "protocol/SID.h"

#include <optional>
#include <string>

namespace peliko {

// One received frame: "aB", the stated length, mode, type, result byte,
// payload and checksum. Parsing never looks at the checksum or the result;
// validate() does, and reply classes add their own checks to it.
class Response {
public:
    // Throws PelikoError (INVALID_RESPONSE) for no data, fewer than 8 bytes or a bad signature.
    explicit Response(const std::optional<Bytes>& data);
    virtual ~Response() = default;

    Response(const Response&) = default;
    Response& operator=(const Response&) = default;
    Response(Response&&) = default;
    Response& operator=(Response&&) = default;

    // Throws PelikoError for a bad checksum, an unknown service code or a failure result.
    virtual void validate() const;

    std::uint16_t header() const { return header_; }
    const SID& sid() const { return sid_; }
    std::uint16_t frameLength() const { return frameLength_; }
    PelikoResult resultCode() const { return resultCode_; }
    const Bytes& array() const { return array_; }
    // The bytes between the result byte and the checksum, a view into array():
    // whatever keeps them beyond the response's life copies them.
    ByteView payload() const;

    static constexpr std::size_t payloadIndex = 7;

    std::string toString() const;
    std::string log() const;

protected:
    bool isChecksumValid() const;

private:
    std::uint16_t header_ = 0;
    SID sid_ = SID::UNKNOWN;
    std::uint16_t frameLength_ = 0;
    PelikoResult resultCode_ = PelikoResult::UNKNOWN;
    Bytes array_;
};

} // namespace peliko
