/*
 * Decodes the payload by its leading type byte into one of two records, leaving the other empty.
 */
#include "AdditionalPrinterInfoResponse.h"

namespace peliko {

AdditionalPrinterInfoResponse::AdditionalPrinterInfoResponse(const std::optional<Bytes>& data)
    : CommandResponse(data, SID::ADDITIONAL_PRINTER_INFO, Validation::base) {
    // Validation::base does not compare commands, so this check must come before the payload is
    // interpreted.
    refuseOtherCommand();
    const ByteView p = payload();
    // A byte that matches neither type leaves both records empty.
    type_ = fromRawValue<AdditionalPrinterInfoType>(getUInt8(p, 0));
    if (type_ == AdditionalPrinterInfoType::VOLTAGE_INFO) {
        voltageInfo_ = VoltageInfo{getUInt16(p, 1), getUInt16(p, 3)};
    } else if (type_ == AdditionalPrinterInfoType::COLOR_INFO) {
        colorInfo_ = ColorInfo{getUInt32(p, 1), getUInt8(p, 5), getUInt8(p, 6), getUInt8(p, 7)};
    }
}

} // namespace peliko
