/*
 * Takes the LED pattern from the first payload byte while the object is constructed.
 */
#include "PowerOnOffLedSettingsResponse.h"

namespace peliko {

PowerOnOffLedSettingsResponse::PowerOnOffLedSettingsResponse(const std::optional<Bytes>& data)
    : CommandResponse(data, SID::POWER_ONOFF_LED_SETTING, Validation::command),
      currentLedPattern_(getUInt8(payload(), 0)) {}

} // namespace peliko
