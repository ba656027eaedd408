#include "ColorAdjustment.h"

#include "RowParallel.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace peliko {
namespace {

constexpr double kRaiseFactor = 0.3;
// One unit in the last place beyond the double nearest -19/60; the prints
// made so far used this value, so it stays.
constexpr double kLowerFactor = -0x1.4444444444445p-2;

float clampToByteRange(float value) {
    if (!(value < 255.0f)) {
        return 255.0f;
    }
    return value < 0.0f ? 0.0f : value;
}

double clampToUnit(double value) {
    if (!(value < 1.0)) {
        return 1.0;
    }
    return value < 0.0 ? 0.0 : value;
}

// fmod(x, 2) for x from 0 to 6, the range of six times the hue, without the
// library call: x / 2 is exact, its integer part k is 0 to 3, and x - 2k is
// exact (Sterbenz), so the result is fmod's to the bit.
double remainderOfTwo(double x) { return x - 2.0 * static_cast<double>(static_cast<int>(x * 0.5)); }

// byte / 255 in single precision, for every byte.
const std::array<float, 256> kUnitLevels = [] {
    std::array<float, 256> levels{};
    for (int byte = 0; byte < 256; ++byte) {
        levels[static_cast<std::size_t>(byte)] = static_cast<float>(byte) / 255.0f;
    }
    return levels;
}();

} // namespace

PixelAdjuster::PixelAdjuster(const ColorAdjustment& adjustment)
    : saturation_(adjustment.saturation / 100.0f),
      contrastFactor_(adjustment.contrast / 100.0f + 1.0f),
      brightness_(adjustment.brightness / 100.0f),
      upCR_(static_cast<float>(adjustment.cr * kRaiseFactor)),
      downCR_(static_cast<float>(adjustment.cr * kLowerFactor)),
      upMG_(static_cast<float>(adjustment.mg * kRaiseFactor)),
      downMG_(static_cast<float>(adjustment.mg * kLowerFactor)),
      upYB_(static_cast<float>(adjustment.yb * kRaiseFactor)),
      downYB_(static_cast<float>(adjustment.yb * kLowerFactor)) {}

void PixelAdjuster::adjustPixel(std::uint8_t* pixel) const {
    const float r = kUnitLevels[pixel[0]];
    const float g = kUnitLevels[pixel[1]];
    const float b = kUnitLevels[pixel[2]];
    const float maxValue = std::max(std::max(r, g), b);
    const float minValue = std::min(std::min(r, g), b);
    const float delta = maxValue - minValue;

    double hue = 0.0;
    if (maxValue != minValue) {
        float sector = 0.0f;
        if (maxValue == r) {
            sector = (g - b) / delta;
            if (g < b) {
                sector += 6.0f;
            }
        } else if (maxValue == g) {
            sector = (b - r) / delta + 2.0f;
        } else {
            sector = (r - g) / delta + 4.0f;
        }
        hue = static_cast<double>(sector) / 6.0;
    }

    const float lightnessSingle = (maxValue + minValue) * 0.5f;
    const double lightness = lightnessSingle;
    const double chromaRange = 1.0 - std::fabs(2.0 * lightness - 1.0);
    // A black pixel gives 0 / 0 here; the clamp below turns it into 1, which
    // changes nothing since its chroma is 0.
    const double saturation0 = lightnessSingle < 1.0f ? static_cast<double>(delta) / chromaRange : 0.0;
    double saturation = saturation0 + static_cast<double>(saturation_);
    saturation = !(saturation < 1.0) ? 1.0 : std::max(saturation, 0.0);

    const double chroma = chromaRange * saturation;
    const double second = chroma * (1.0 - std::fabs(remainderOfTwo(6.0 * hue) - 1.0));
    const double offset = lightness - chroma * 0.5;

    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    if (hue < 1.0 / 6.0) {
        red = chroma, green = second;
    } else if (hue < 1.0 / 3.0) {
        red = second, green = chroma;
    } else if (hue < 0.5) {
        green = chroma, blue = second;
    } else if (hue < 2.0 / 3.0) {
        green = second, blue = chroma;
    } else if (hue < 5.0 / 6.0) {
        red = second, blue = chroma;
    } else {
        red = chroma, blue = second;
    }
    const float m = static_cast<float>(offset);

    float redLevel = clampToByteRange((static_cast<float>(red) + m) * 255.0f + upCR_);
    float greenLevel = clampToByteRange((static_cast<float>(green) + m) * 255.0f + downCR_);
    float blueLevel = clampToByteRange((static_cast<float>(blue) + m) * 255.0f + downCR_);

    greenLevel = clampToByteRange(greenLevel + upMG_);
    redLevel = clampToByteRange(redLevel + downMG_);
    blueLevel = clampToByteRange(blueLevel + downMG_);

    blueLevel = clampToByteRange(blueLevel + upYB_);
    redLevel = clampToByteRange(redLevel + downYB_);
    greenLevel = clampToByteRange(greenLevel + downYB_);

    const double contrastFactor = contrastFactor_;
    const double brightness = brightness_;
    const auto tone = [contrastFactor, brightness](float level) {
        const double contrasted = clampToUnit((static_cast<double>(level) / 255.0 - 0.5) * contrastFactor + 0.5);
        const double brightened = clampToUnit(contrasted + brightness);
        return static_cast<std::uint8_t>(brightened * 255.0);
    };
    pixel[0] = tone(redLevel);
    pixel[1] = tone(greenLevel);
    pixel[2] = tone(blueLevel);
}

void PixelAdjuster::adjustRows(std::uint8_t* pixels, int width, qsizetype bytesPerRow, int firstRow,
                               int endRow) const {
    for (int row = firstRow; row < endRow; ++row) {
        std::uint8_t* pixel = pixels + row * bytesPerRow;
        for (int column = 0; column < width; ++column, pixel += 4) {
            adjustPixel(pixel);
        }
    }
}

void adjustPixels(std::uint8_t* pixels, int width, int height, qsizetype bytesPerRow,
                  const ColorAdjustment& adjustment) {
    const PixelAdjuster adjuster(adjustment);
    forEachRowBand(height, [&](int firstRow, int endRow) {
        adjuster.adjustRows(pixels, width, bytesPerRow, firstRow, endRow);
    });
}

} // namespace peliko
