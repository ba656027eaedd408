/*
 * Keeps printer information in public fields that start at zero or false; setColorInfo() replaces
 * the last four together.
 */
#pragma once

#include "protocol/Data/Response/AdditionalPrinterInfoResponse.h"

#include <cstdint>

namespace peliko {

// The answers of ADDITIONAL_PRINTER_INFO, kept by the printer service for the whole run.
class PelikoAdditionalPrinterInfo {
public:
    PelikoAdditionalPrinterInfo() = default;
    // With copying deleted, the object has to be passed by reference or pointer, so its users see
    // later updates.
    PelikoAdditionalPrinterInfo(const PelikoAdditionalPrinterInfo&) = delete;
    PelikoAdditionalPrinterInfo& operator=(const PelikoAdditionalPrinterInfo&) = delete;

    void setColorInfo(const AdditionalPrinterInfoResponse::ColorInfo& info);

    std::uint8_t supportFunctionInfo = 0;
    int deviceInfoVersion = 0;
    std::uint16_t batteryVoltage = 0;
    std::uint16_t printerTemperature = 0;
    // Wide enough for the full range of the reply's unsigned 32-bit counter.
    std::int64_t totalNumberOfPrintAttempts = 0;
    std::uint8_t batteryType = 0;
    int colorVariant = 0;
    bool varwithOrWithoutFilmPI = false;
};

} // namespace peliko
