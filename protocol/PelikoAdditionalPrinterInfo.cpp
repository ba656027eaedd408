/*
 * Copies one decoded colour record into the long-lived printer information.
 */
#include "PelikoAdditionalPrinterInfo.h"

namespace peliko {

void PelikoAdditionalPrinterInfo::setColorInfo(const AdditionalPrinterInfoResponse::ColorInfo& info) {
    totalNumberOfPrintAttempts = info.totalNumberOfPrintAttempts;
    batteryType = info.batteryType;
    colorVariant = info.colorVariationInformation;
    // Only 1 counts as true; a 2, for example, gives false.
    varwithOrWithoutFilmPI = info.withOrWithoutFilmPI == 1;
}

} // namespace peliko
