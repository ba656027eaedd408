#pragma once

#include "imaging/Image.h"

#include <QString>

#include <optional>

namespace peliko {

// The image of the rich mode: every pixel through the look-up table file at
// `tableFile`, mapped afresh for this print. A table that is missing or
// shorter than the table would print wrong colours as if they were right,
// so it is refused like an image that cannot be looked up: RequestError
// "Invalid image". A longer file is read up to its last record.
Image printLookUp(const Image& image, const std::optional<QString>& tableFile);

} // namespace peliko
