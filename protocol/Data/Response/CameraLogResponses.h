#pragma once

#include "protocol/Data/Response/CommandResponse.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// The date and filter logs share one reply layout: a leading log-type byte,
// then either the log's sizes (START) or one numbered slice of it (DATA).
// Nothing is decoded from a reply whose stated length is below the table's
// reply length of the command, or for a command that is no date or filter log
// command.
class CameraLogListResponse : public CommandResponse {
public:
    std::uint32_t frameSize() const { return frameSize_; }
    std::uint32_t totalSize() const { return totalSize_; }
    std::uint32_t num() const { return num_; }
    std::uint32_t sequenceNumber() const { return sequenceNumber_; }
    const Bytes& data() const { return data_; }

protected:
    CameraLogListResponse(const SID& sid, const std::optional<Bytes>& data);

    // The log-type byte, when the payload was decoded.
    std::optional<std::uint8_t> typeByte() const { return typeByte_; }

private:
    std::uint32_t frameSize_ = 0;
    std::uint32_t totalSize_ = 0;
    std::uint32_t num_ = 0;
    std::uint32_t sequenceNumber_ = 0;
    Bytes data_;
    std::optional<std::uint8_t> typeByte_;
};

class CameraLogDateResponse final : public CameraLogListResponse {
public:
    CameraLogDateResponse(const SID& sid, const std::optional<Bytes>& data);

    CAMERA_LOG_DATE_TYPE type() const { return type_; }

private:
    CAMERA_LOG_DATE_TYPE type_ = CAMERA_LOG_DATE_TYPE::SHOOTING_DATE;
};

class CameraLogFilterResponse final : public CameraLogListResponse {
public:
    CameraLogFilterResponse(const SID& sid, const std::optional<Bytes>& data);

    CAMERA_LOG_FILTER_TYPE type() const { return type_; }

private:
    CAMERA_LOG_FILTER_TYPE type_ = CAMERA_LOG_FILTER_TYPE::UNDEFINED;
};

// The sub-total counter log: its sizes (START) or one numbered slice (DATA),
// without a leading type byte, under the same length condition.
class CameraLogSubTotalResponse final : public CommandResponse {
public:
    CameraLogSubTotalResponse(const SID& sid, const std::optional<Bytes>& data);

    std::uint32_t frameSize() const { return frameSize_; }
    std::uint32_t totalSize() const { return totalSize_; }
    std::uint32_t profileInfo() const { return profileInfo_; }
    std::uint32_t sequenceNumber() const { return sequenceNumber_; }
    const Bytes& data() const { return data_; }

private:
    std::uint32_t frameSize_ = 0;
    std::uint32_t totalSize_ = 0;
    std::uint32_t profileInfo_ = 0;
    std::uint32_t sequenceNumber_ = 0;
    Bytes data_;
};

} // namespace peliko
