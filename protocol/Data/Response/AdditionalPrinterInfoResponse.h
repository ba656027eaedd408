#pragma once

#include "protocol/Data/Response/CommandResponse.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// The answer to ADDITIONAL_PRINTER_INFO: voltage or colour information, by the
// type byte that leads the payload. A reply of another command is refused while parsing.
class AdditionalPrinterInfoResponse final : public CommandResponse {
public:
    struct VoltageInfo {
        std::uint16_t batteryVoltage = 0;
        std::uint16_t printerTemperature = 0;
    };

    struct ColorInfo {
        std::uint32_t totalNumberOfPrintAttempts = 0;
        std::uint8_t batteryType = 0;
        std::uint8_t colorVariationInformation = 0;
        std::uint8_t withOrWithoutFilmPI = 0;
    };

    explicit AdditionalPrinterInfoResponse(const std::optional<Bytes>& data);

    std::optional<AdditionalPrinterInfoType> type() const { return type_; }
    const std::optional<VoltageInfo>& voltageInfo() const { return voltageInfo_; }
    const std::optional<ColorInfo>& colorInfo() const { return colorInfo_; }

private:
    std::optional<AdditionalPrinterInfoType> type_;
    std::optional<VoltageInfo> voltageInfo_;
    std::optional<ColorInfo> colorInfo_;
};

} // namespace peliko
