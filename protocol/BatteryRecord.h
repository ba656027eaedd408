#pragma once

#include "protocol/Bytes.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// Battery and charging state, shared by the printer and camera records, which
// the task engine updates from one battery reply.
class BatteryRecord {
public:
    BatteryRecord(const BatteryRecord&) = delete;
    BatteryRecord& operator=(const BatteryRecord&) = delete;

    // From the battery payload of SUPPORT_FUNCTION_INFO (byte 0 is the echoed
    // information type). Values that are no case read as NO_BATTERY and
    // UNKNOWN; a charge of 95 % or more reads as 100 %.
    void updateBatteryInfo(ByteView payload);

    bool isCharging() const { return chargeFlag; }

    BATTERY_LEVEL batteryRemainingAmountType = BATTERY_LEVEL::NO_BATTERY;
    CHARGER_TYPE chargerType = CHARGER_TYPE::UNKNOWN;
    CHARGE_STATE chargeState = CHARGE_STATE::UNKNOWN;
    // Percent, 0 to 100.
    int batteryRemainingAmount = 0;
    bool chargeFlag = false;

protected:
    BatteryRecord() = default;
    ~BatteryRecord() = default;
};

} // namespace peliko
