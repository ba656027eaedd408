#pragma once

#include "imaging/Image.h"
#include "imaging/Peliko3DLut.h"

namespace peliko {

// The image of the rich mode: every pixel through the colour look-up table.
// `loadResult` is what loading `table` returned. A table that did not load
// completely would print wrong colours as if they were right, so it is
// refused like an image that cannot be looked up: RequestError "Invalid image".
Image printLookUp(const Image& image, const Peliko3DLut& table, int loadResult);

} // namespace peliko
