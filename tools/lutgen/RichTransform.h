#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace peliko::lutgen {

// The colour transform of the rich print mode's look-up table, in integers
// only so that every build writes the same table:
//   Y  = (77 R + 150 G + 29 B + 128) >> 8            (luma, BT.601 weights)
//   c1 = Y + (c - Y) * 5 / 4                          (saturation lifted by a quarter)
//   c2 = 128 + (c1 - 128) * 9 / 8                     (contrast lifted by an eighth)
// for each channel c, divisions truncating toward zero, c2 clamped to 0..255.
// Greys stay grey; black and white stay black and white.
constexpr std::array<std::uint8_t, 3> richTransform(int red, int green, int blue) {
    const int luma = (77 * red + 150 * green + 29 * blue + 128) >> 8;
    const auto channel = [luma](int value) {
        const int saturated = luma + (value - luma) * 5 / 4;
        const int contrasted = 128 + (saturated - 128) * 9 / 8;
        return static_cast<std::uint8_t>(std::clamp(contrasted, 0, 255));
    };
    return {channel(red), channel(green), channel(blue)};
}

} // namespace peliko::lutgen
