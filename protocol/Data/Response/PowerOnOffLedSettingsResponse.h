#pragma once

#include "protocol/Data/Response/CommandResponse.h"

namespace peliko {

// The LED pattern the printer now uses, the answer to POWER_ONOFF_LED_SETTING.
class PowerOnOffLedSettingsResponse final : public CommandResponse {
public:
    explicit PowerOnOffLedSettingsResponse(const std::optional<Bytes>& data);

    std::uint8_t currentLedPattern() const { return currentLedPattern_; }

private:
    std::uint8_t currentLedPattern_;
};

} // namespace peliko
