#pragma once

#include "protocol/Data/Response/CommandResponse.h"

namespace peliko {

// Declared for the camera's own information reply; it decodes nothing and
// nothing makes it.
class CameraInfoResponse final : public CommandResponse {
public:
    CameraInfoResponse(const SID& sid, const std::optional<Bytes>& data)
        : CommandResponse(data, sid, Validation::base) {}
};

} // namespace peliko
