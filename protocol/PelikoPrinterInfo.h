#pragma once

#include "protocol/BatteryRecord.h"
#include "protocol/PrinterOriginals.h"

#include <memory>

namespace peliko {

// The printer's status: film, cover, busy and error state, battery and
// charging, and the readiness check that gates printing.
class PelikoPrinterInfo final : public BatteryRecord {
public:
    PelikoPrinterInfo() = default;

    // From the printer-function payload of SUPPORT_FUNCTION_INFO (byte 0 is
    // the echoed information type). The error kind is read only while the
    // error flag is set, and otherwise keeps its value.
    void updatePrinterInfo(ByteView payload);

    // Throws PelikoError (PELIKO_ERROR, the first blocking result, UNKNOWN)
    // unless the printer can print; with no film left it can still finish a
    // print that is under way.
    void isPrinterReady(bool isPrinting) const;
    // Throws PelikoError (PELIKO_ERROR, BATTERY_SHORTAGE, UNKNOWN) unless the
    // battery holds more than 5 % and is present and not failing.
    void isBatteryChargeExist() const;

    bool hasError() const { return printerErrorFlag; }
    bool isOperational() const { return printerOperationFlag; }
    bool isBackDoorOpen() const { return backCoverState; }

    PRINTER_ERROR_TYPE printerErrorType = PRINTER_ERROR_TYPE::UNKNOWN;
    PRINTER_PRINT_OR_DISCRAGE_RESULT resultPrintRequest = PRINTER_PRINT_OR_DISCRAGE_RESULT::NORMAL_TERMINATION;
    int filmRemaining = 0;
    int batteryRemaining = 0;
    int printerOperationInfo = 0;
    std::int64_t totalPrintNumber = 0;
    std::int64_t totalEjectFilmCountNumber = 0;
    // Seconds: the printer's announced print time plus 3.
    int printTime = 0;
    bool backCoverState = false;
    bool printerErrorFlag = false;
    bool printerOperationFlag = false;
    std::shared_ptr<PrinterOriginals> originals = std::make_shared<PrinterOriginals>();
};

} // namespace peliko
