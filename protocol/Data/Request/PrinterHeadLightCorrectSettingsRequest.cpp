/*
 * Packs the three intensities in r, g, b order as big-endian 16-bit values, six bytes in all.
 */
#include "PrinterHeadLightCorrectSettingsRequest.h"

#include "core/PelikoError.h"

#include <limits>

namespace peliko {
namespace {

// Throws a parameter error outside 0 to 65535, because the cast alone would wrap and turn 65536
// into 0.
std::uint16_t intensity(int value) {
    if (value < 0 || value > std::numeric_limits<std::uint16_t>::max()) {
        throw PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::PARAMETER_ERROR,
                          supplementaryErrorrResult::UNKNOWN);
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

PrinterHeadLightCorrectSettingsRequest::PrinterHeadLightCorrectSettingsRequest(int rIntensity, int gIntensity,
                                                                               int bIntensity)
    : Request(SID::PRINTER_HEAD_LIGHT_CORRECT_SETTINGS) {
    for (const int value : {rIntensity, gIntensity, bIntensity}) {
        appendUInt16(data, intensity(value));
    }
}

} // namespace peliko
