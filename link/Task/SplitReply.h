#pragma once

#include "protocol/Bytes.h"

#include <cstddef>
#include <optional>
#include <utility>

namespace peliko {

class PelikoError;
class Response;

// A data reply that reaches the application in several notifications,
// joined part by part until it reads as one frame.
class SplitReply {
public:
    // No frame's length field can state more; parts past it make no reply.
    static constexpr std::size_t kLongestFrame = 0xFFFF;

    // Whether a reply that failed validation may be the first part of a
    // longer frame. A whole frame in which the device itself refuses is not:
    // no later part can change that answer.
    static bool mayContinue(const Response& reply, const PelikoError& failure);

    bool isCollecting() const { return bytes_.has_value(); }
    // The frame so far; nothing while no reply is being collected.
    const std::optional<Bytes>& bytes() const { return bytes_; }
    void begin(Bytes firstPart) { bytes_ = std::move(firstPart); }
    // Adds the next part. Past the longest frame it throws PelikoError
    // (INVALID_RESPONSE, UNKNOWN, UNKNOWN) and collects no more.
    void join(const Bytes& part);
    // The frame as joined; the collection ends.
    std::optional<Bytes> take() { return std::exchange(bytes_, std::nullopt); }
    void reset() { bytes_.reset(); }

private:
    std::optional<Bytes> bytes_;
};

} // namespace peliko
