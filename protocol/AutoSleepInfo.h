#pragma once

#include "protocol/Data/Response/AutoSleepSettingsResponse.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// The printer's sleep times, and what a sleep-settings request asks for.
class AutoSleepInfo {
public:
    explicit AutoSleepInfo(AutoSleepSettingsMode mode) : mode_(mode) {}
    AutoSleepInfo(const AutoSleepInfo&) = delete;
    AutoSleepInfo& operator=(const AutoSleepInfo&) = delete;

    AutoSleepSettingsMode mode() const { return mode_; }

    // Takes the four times of the reply; the mode stays.
    void setData(const AutoSleepSettingsResponse& response);

    std::uint16_t autoSleepTime1 = 0;
    std::uint16_t autoSleepTime2 = 0;
    std::uint16_t autoSleepTime3 = 0;
    std::uint16_t autoSleepTime4 = 0;

private:
    AutoSleepSettingsMode mode_;
};

} // namespace peliko
