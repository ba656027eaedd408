#pragma once

#include "protocol/ProtocolEnums.h"
#include "protocol/Request.h"

namespace peliko {

// DEVICE_INFO_SERVICE: asks for one identity string of the device.
class PelikoInfoRequest : public Request {
public:
    explicit PelikoInfoRequest(DEVICE_INFO_SERVICE_TYPE serviceType);

protected:
    explicit PelikoInfoRequest(const SID& sid) : Request(sid) {}
};

// SUPPORT_FUNCTION_AND_VERSION_INFO: the device's capabilities and protocol versions.
class SupportFunctionVersionRequest final : public PelikoInfoRequest {
public:
    SupportFunctionVersionRequest() : PelikoInfoRequest(SID::SUPPORT_FUNCTION_AND_VERSION_INFO) {}
};

// SUPPORT_FUNCTION_INFO: one kind of information (image support, battery,
// printer function, histories, camera function).
class SupportFunctionInfoRequest final : public PelikoInfoRequest {
public:
    explicit SupportFunctionInfoRequest(const SUPPORT_FUNCTION_INFO_TYPE& infoType);
};

} // namespace peliko
