#pragma once

#include <string>

namespace peliko {

class CameraSettingsGetResponse;

// The camera's favourite settings, collected for its sub-total log.
class SettingsLog {
public:
    SettingsLog() = default;
    SettingsLog(const SettingsLog&) = delete;
    SettingsLog& operator=(const SettingsLog&) = delete;

    // A favourites reply (or one of no known type) gives the six favourites;
    // an experience reply gives only the experience flag.
    void updateValues(const CameraSettingsGetResponse& response);

    std::string toString() const;

    bool isFavoriteExperienceEvenOnce = false;
    int favorite1A = 0;
    int favorite1B = 0;
    int favorite2A = 0;
    int favorite2B = 0;
    int favorite3A = 0;
    int favorite3B = 0;
};

} // namespace peliko
