/*
 * Builds the date and filter log commands, whose payload starts as one byte, the raw type value.
 */
#include "CameraLogRequests.h"

namespace peliko {

CameraLogDateRequest::CameraLogDateRequest(const SID& sid, CAMERA_LOG_DATE_TYPE type) : SequencedRequest(sid) {
    data = {rawValue(type)};
}

CameraLogFilterRequest::CameraLogFilterRequest(const SID& sid, CAMERA_LOG_FILTER_TYPE type) : SequencedRequest(sid) {
    data = {rawValue(type)};
}

} // namespace peliko
