/*
 * Reads four consecutive 16-bit times at payload offsets 0, 2, 4 and 6; the base class is
 * constructed first, which the payload() calls rely on.
 */
#include "AutoSleepSettingsResponse.h"

namespace peliko {

AutoSleepSettingsResponse::AutoSleepSettingsResponse(const std::optional<Bytes>& data)
    : CommandResponse(data, SID::AUTO_SLEEP_SETTINGS, Validation::command),
      autoSleepTime1_(getUInt16(payload(), 0)),
      autoSleepTime2_(getUInt16(payload(), 2)),
      autoSleepTime3_(getUInt16(payload(), 4)),
      autoSleepTime4_(getUInt16(payload(), 6)) {}

} // namespace peliko
