#pragma once

#include "protocol/Data/Request/SequencedRequest.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// A date-log command: START, DATA (then with a sequence number) or CLEAR, for
// one kind of date.
class CameraLogDateRequest final : public SequencedRequest {
public:
    CameraLogDateRequest(const SID& sid, CAMERA_LOG_DATE_TYPE type);
};

// A filter-log command: START, DATA (then with a sequence number) or CLEAR,
// for one kind of filter.
class CameraLogFilterRequest final : public SequencedRequest {
public:
    CameraLogFilterRequest(const SID& sid, CAMERA_LOG_FILTER_TYPE type);
};

// A sub-total log command: START, DATA (then with a sequence number) or CLEAR.
class CameraLogSubTotalRequest final : public SequencedRequest {
public:
    explicit CameraLogSubTotalRequest(const SID& sid) : SequencedRequest(sid) {}
};

} // namespace peliko
