#pragma once

#include "protocol/Data/Response/CommandResponse.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// The camera's favourite settings, or whether the user has ever tried them,
// the answer to CAMERA_SETTINGS_GET. A reply of another command is refused
// while parsing.
class CameraSettingsGetResponse final : public CommandResponse {
public:
    explicit CameraSettingsGetResponse(const std::optional<Bytes>& data);

    std::optional<CameraSettingsGetType> type() const { return type_; }
    std::optional<bool> isFavoriteExperienceEvenOnce() const { return isFavoriteExperienceEvenOnce_; }
    int favorite1A() const { return favorite1A_; }
    int favorite1B() const { return favorite1B_; }
    int favorite2A() const { return favorite2A_; }
    int favorite2B() const { return favorite2B_; }
    int favorite3A() const { return favorite3A_; }
    int favorite3B() const { return favorite3B_; }

private:
    std::optional<CameraSettingsGetType> type_;
    std::optional<bool> isFavoriteExperienceEvenOnce_;
    int favorite1A_ = 0;
    int favorite1B_ = 0;
    int favorite2A_ = 0;
    int favorite2B_ = 0;
    int favorite3A_ = 0;
    int favorite3B_ = 0;
};

} // namespace peliko
