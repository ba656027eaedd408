#pragma once

#include "protocol/Data/Response/CommandResponse.h"
#include "protocol/ProtocolEnums.h"
#include "protocol/SID.h"

namespace peliko {

// The answer to SUPPORT_FUNCTION_AND_VERSION_INFO; its payload goes to
// PelikoInfo::updateVersionDetails. Like every information reply it must carry
// its own command: the information fetch sends some requests again while it
// waits, so a late reply to an earlier request is refused, not stored.
class SupportFunctionVersionRespose : public CommandResponse {
public:
    explicit SupportFunctionVersionRespose(const std::optional<Bytes>& data);

protected:
    SupportFunctionVersionRespose(const std::optional<Bytes>& data, const SID& currentSID);
};

// One identity string of DEVICE_INFO_SERVICE, after two leading payload bytes.
class PelikoInfoResponse final : public SupportFunctionVersionRespose {
public:
    PelikoInfoResponse(DEVICE_INFO_SERVICE_TYPE deviceInfoService, const std::optional<Bytes>& data);

    // The type that was asked for.
    DEVICE_INFO_SERVICE_TYPE deviceInfoService() const { return deviceInfoService_; }
    // Nothing for a payload of fewer than two bytes.
    const std::optional<Bytes>& supportData() const { return supportData_; }

private:
    DEVICE_INFO_SERVICE_TYPE deviceInfoService_;
    std::optional<Bytes> supportData_;
};

// The answer to SUPPORT_FUNCTION_INFO; payload byte 0 echoes the information type.
class SupportFunctionInfoRespose final : public SupportFunctionVersionRespose {
public:
    explicit SupportFunctionInfoRespose(const std::optional<Bytes>& data);

    SUPPORT_FUNCTION_INFO_TYPE supportFunction() const { return supportFunction_; }

private:
    SUPPORT_FUNCTION_INFO_TYPE supportFunction_;
};

} // namespace peliko
