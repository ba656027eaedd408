/*
 * Builds information requests whose single payload byte selects what is asked for.
 */
#include "InfoRequests.h"

namespace peliko {

PelikoInfoRequest::PelikoInfoRequest(DEVICE_INFO_SERVICE_TYPE serviceType) : Request(SID::DEVICE_INFO_SERVICE) {
    data = {rawValue(serviceType)};
}

// The base constructor used here sets only the SID.
SupportFunctionInfoRequest::SupportFunctionInfoRequest(const SUPPORT_FUNCTION_INFO_TYPE& infoType)
    : PelikoInfoRequest(SID::SUPPORT_FUNCTION_INFO) {
    data = {infoType.data};
}

} // namespace peliko
