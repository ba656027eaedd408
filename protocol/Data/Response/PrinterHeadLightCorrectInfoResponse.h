#pragma once

#include "protocol/Data/Response/CommandResponse.h"
#include "protocol/ProtocolEnums.h"

namespace peliko {

// The print head's type, correction date and light intensities, the answer to
// PRINTER_HEAD_LIGHT_CORRECT_INFO. A reply of another command is refused while parsing.
class PrinterHeadLightCorrectInfoResponse final : public CommandResponse {
public:
    explicit PrinterHeadLightCorrectInfoResponse(const std::optional<Bytes>& data);

    PrinterMountedHeadType printerHeadType() const { return printerHeadType_; }
    int printingDateJudgeFlag() const { return printingDateJudgeFlag_; }
    int year() const { return year_; }
    int month() const { return month_; }
    int day() const { return day_; }
    std::int16_t rIntensity() const { return rIntensity_; }
    std::int16_t gIntensity() const { return gIntensity_; }
    std::int16_t bIntensity() const { return bIntensity_; }

private:
    PrinterMountedHeadType printerHeadType_ = PrinterMountedHeadType::UNKNOWN;
    int printingDateJudgeFlag_ = -1;
    int year_ = 0;
    int month_ = 0;
    int day_ = 0;
    std::int16_t rIntensity_ = 0;
    std::int16_t gIntensity_ = 0;
    std::int16_t bIntensity_ = 0;
};

} // namespace peliko
