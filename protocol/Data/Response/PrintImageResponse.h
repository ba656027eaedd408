#pragma once

#include "protocol/Data/Response/CommandResponse.h"

#include <chrono>

namespace peliko {

// The answer to a print-image, frame-picture, post-view or firmware command:
// the packet size the device asks for, the packet it acknowledges, or the time
// it announces for printing. Decoded only from a successful reply whose stated
// length reaches the table's reply length.
class PrintImageResponse : public CommandResponse {
public:
    using Clock = std::chrono::steady_clock;

    // `receivedAt` is now on the caller's clock; the announced end is counted from it.
    PrintImageResponse(const SID& sid, const std::optional<Bytes>& data, Clock::time_point receivedAt);

    std::uint32_t frameSize() const { return frameSize_; }
    std::uint32_t sequenceNumber() const { return sequenceNumber_; }
    // Seconds the printer announced, plus 3.
    double endTime() const { return endTime_; }
    // When the announced time runs out; the moment of construction until decoded.
    Clock::time_point endDate() const { return endDate_; }

private:
    std::uint32_t frameSize_ = 0;
    std::uint32_t sequenceNumber_ = 0;
    double endTime_ = 0.0;
    Clock::time_point endDate_;
};

// A firmware command's reply, which also carries the program request number.
class FirmwareResponse final : public PrintImageResponse {
public:
    FirmwareResponse(const SID& sid, const std::optional<Bytes>& data, Clock::time_point receivedAt);

    std::uint16_t programRequestNumber() const { return programRequestNumber_; }

private:
    std::uint16_t programRequestNumber_ = 0;
};

} // namespace peliko
