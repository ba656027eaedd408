/*
 * Decodes a battery payload into the record's fields; a missing byte is decoded as 0.
 */
#include "BatteryRecord.h"

namespace peliko {
namespace {

constexpr int kFullFrom = 95;

} // namespace

void BatteryRecord::updateBatteryInfo(ByteView payload) {
    const std::uint8_t levelByte = getUInt8(payload, 1);
    batteryRemainingAmountType =
        fromRawValue<BATTERY_LEVEL>(levelByte & lowBitMask(3)).value_or(BATTERY_LEVEL::NO_BATTERY);
    // Bit 3 sits just above the three level bits: 0x0A gives level value 2 and a set flag.
    chargeFlag = (levelByte >> 3) & lowBitMask(1);
    const int amount = getUInt8(payload, 2);
    batteryRemainingAmount = amount >= kFullFrom ? 100 : amount;
    chargerType = fromRawValue<CHARGER_TYPE>(getUInt8(payload, 3)).value_or(CHARGER_TYPE::UNKNOWN);
    chargeState = fromRawValue<CHARGE_STATE>(getUInt8(payload, 4) & lowBitMask(4)).value_or(CHARGE_STATE::UNKNOWN);
}

} // namespace peliko
