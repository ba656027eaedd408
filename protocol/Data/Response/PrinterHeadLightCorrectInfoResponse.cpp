#include "PrinterHeadLightCorrectInfoResponse.h"

namespace peliko {

PrinterHeadLightCorrectInfoResponse::PrinterHeadLightCorrectInfoResponse(const std::optional<Bytes>& data)
    : CommandResponse(data, SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, Validation::command) {
    refuseOtherCommand();
    const ByteView p = payload();
    printerHeadType_ = fromRawValue<PrinterMountedHeadType>(getUInt8(p, 0))
                           .value_or(PrinterMountedHeadType::UNKNOWN);
    printingDateJudgeFlag_ = getUInt8(p, 1);
    // Byte 2 is not read: the year is the 16-bit value at bytes 3 and 4.
    year_ = getInt16(p, 3);
    month_ = getUInt8(p, 5);
    day_ = getUInt8(p, 6);
    rIntensity_ = getInt16(p, 7);
    gIntensity_ = getInt16(p, 9);
    bIntensity_ = getInt16(p, 11);
}

} // namespace peliko
