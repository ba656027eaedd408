#pragma once

#include "imaging/ColorAdjustment.h"

namespace peliko {

class ColorGradientValue;

// The six corrections on screen, as a colour pass takes them.
ColorAdjustment correctionsOf(const ColorGradientValue& values);

} // namespace peliko
