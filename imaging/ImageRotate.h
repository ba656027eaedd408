#pragma once

#include "Image.h"

namespace peliko {

// A portrait image (fewer columns than rows) turned a quarter clockwise into
// landscape; any other image as it is.
Image rotate(const Image& image);

// The image turned about its centre by `degrees` (positive counter-clockwise,
// as on the film), on a transparent image of the turned bounds. An empty image
// stays as it is.
Image imageRotatedByDegreess(const Image& image, double degrees);

} // namespace peliko
