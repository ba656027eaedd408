/*
 * Copies the four sleep times out of a decoded reply, overwriting what the record held before.
 */
#include "AutoSleepInfo.h"

namespace peliko {

void AutoSleepInfo::setData(const AutoSleepSettingsResponse& response) {
    autoSleepTime1 = response.autoSleepTime1();
    autoSleepTime2 = response.autoSleepTime2();
    autoSleepTime3 = response.autoSleepTime3();
    autoSleepTime4 = response.autoSleepTime4();
}

} // namespace peliko
