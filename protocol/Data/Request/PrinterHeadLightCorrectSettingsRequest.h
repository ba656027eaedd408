#pragma once

#include "protocol/Request.h"

namespace peliko {

// PRINTER_HEAD_LIGHT_CORRECT_SETTINGS: the red, green and blue light
// intensities of the print head, each written as an unsigned 16-bit number.
class PrinterHeadLightCorrectSettingsRequest final : public Request {
public:
    // Throws PelikoError (PELIKO_ERROR, PARAMETER_ERROR, UNKNOWN) for an
    // intensity outside 0 to 65,535, which the frame cannot carry.
    PrinterHeadLightCorrectSettingsRequest(int rIntensity, int gIntensity, int bIntensity);
};

} // namespace peliko
