#pragma once

#include <cstdint>

namespace peliko {

// The largest raster the pipeline makes from outside input: 16384 pixels on a
// side and 64 million pixels in all, so that no input can ask for gigabytes.
constexpr std::int64_t kMaximumRasterSide = 16384;
constexpr std::int64_t kMaximumRasterPixels = 64'000'000;

constexpr bool fitsRasterBounds(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaximumRasterSide && height <= kMaximumRasterSide &&
           width * height <= kMaximumRasterPixels;
}

} // namespace peliko
