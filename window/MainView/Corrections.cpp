/*
 * Fills a ColorAdjustment by position from the current values, so the order and the double or
 * float casts must match its fields.
 */
#include "Corrections.h"

#include "core/Model/ColorGradientValue.h"

namespace peliko {

ColorAdjustment correctionsOf(const ColorGradientValue& values) {
    return {static_cast<double>(values.valueCR()),      static_cast<double>(values.valueMG()),
            static_cast<double>(values.valueYB()),      static_cast<float>(values.saturationValue()),
            static_cast<float>(values.contrastValue()), static_cast<float>(values.brightnessValue())};
}

} // namespace peliko
