/*
 * Unpacks the printer's status bytes into fields and turns those fields into a yes-or-throw
 * decision about printing. The checks read only stored state, so their answer is as fresh as the
 * last update of the printer and battery fields.
 */
#include "PelikoPrinterInfo.h"

#include "core/PelikoError.h"

namespace peliko {
namespace {

constexpr int kPrintTimeMargin = 3;
constexpr int kLowestUsableCharge = 6;

[[noreturn]] void refuse(PelikoResult result) {
    throw PelikoError(PelikoErrorCode::PELIKO_ERROR, result, supplementaryErrorrResult::UNKNOWN);
}

bool isMissingOrFailing(BATTERY_LEVEL level) {
    return level == BATTERY_LEVEL::BATTERY_NG || level == BATTERY_LEVEL::NO_BATTERY;
}

} // namespace

void PelikoPrinterInfo::updatePrinterInfo(ByteView payload) {
    filmRemaining = getUInt8(payload, 1) & lowBitMask(4);
    // One byte carries three flags: bit 0 cover, bit 1 busy, bit 2 error. A value of 0x06 means
    // busy with an error and the cover closed.
    const std::uint8_t state = getUInt8(payload, 2);
    backCoverState = state & lowBitMask(1);
    printerOperationFlag = (state >> 1) & lowBitMask(1);
    printerErrorFlag = (state >> 2) & lowBitMask(1);
    resultPrintRequest = fromRawValue<PRINTER_PRINT_OR_DISCRAGE_RESULT>(getUInt8(payload, 3))
                             .value_or(PRINTER_PRINT_OR_DISCRAGE_RESULT::OTHER);
    printTime = getUInt8(payload, 4) + kPrintTimeMargin;
    if (printerErrorFlag) {
        printerErrorType = peliko::printerErrorType(getUInt32(payload, 5));
    }
}

// The order decides which reason is reported when several apply: battery, error, busy, cover,
// film.
void PelikoPrinterInfo::isPrinterReady(bool isPrinting) const {
    isBatteryChargeExist();
    if (printerErrorFlag) {
        // An idle printer whose last result was NO_FILM reports missing film; during a print the
        // stored error kind is reported instead.
        if (!isPrinting && resultPrintRequest == PRINTER_PRINT_OR_DISCRAGE_RESULT::NO_FILM) {
            refuse(PelikoResult::NO_FILM_REMAINING);
        }
        refuse(errorCode(printerErrorType));
    }
    if (printerOperationFlag) {
        refuse(PelikoResult::PRINTER_BUSY);
    }
    if (backCoverState) {
        refuse(PelikoResult::DOOR_OPEN);
    }
    if (filmRemaining == 0 && !isPrinting) {
        refuse(PelikoResult::NO_FILM_REMAINING);
    }
}

void PelikoPrinterInfo::isBatteryChargeExist() const {
    if (batteryRemainingAmount < kLowestUsableCharge || isMissingOrFailing(batteryRemainingAmountType)) {
        refuse(PelikoResult::BATTERY_SHORTAGE);
    }
}

} // namespace peliko
