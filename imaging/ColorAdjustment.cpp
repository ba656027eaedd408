#include "ColorAdjustment.h"

#include "FloatLanes.h"
#include "RowParallel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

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

// The helpers of the lanes are always inlined, also in a build without
// optimisation: a call from the AVX-512 clone to a function built for the
// baseline would pass the wide lanes in a way the callee does not expect.
[[gnu::always_inline]] inline lanes::Floats clampToByteRange(lanes::Floats values) {
    using namespace lanes;
    return select(values < splat(255.0f), select(values < splat(0.0f), splat(0.0f), values), splat(255.0f));
}

[[gnu::always_inline]] inline lanes::Doubles clampToUnit(lanes::Doubles values) {
    using namespace lanes;
    return select(values < splat(1.0), select(values < splat(0.0), splat(0.0), values), splat(1.0));
}

// fmod(x, 2) for x from 0 to 6, the range of six times the hue, without the
// library call: x / 2 is exact, its integer part k is 0 to 3, and x - 2k is
// exact (Sterbenz), so the result is fmod's to the bit.
double remainderOfTwo(double x) { return x - 2.0 * static_cast<double>(static_cast<int>(x * 0.5)); }

// The contrast, then the brightness, of levels from 0 to 255, as bytes.
[[gnu::always_inline]] inline lanes::Ints toneBytes(lanes::Floats level, lanes::Doubles contrastFactor,
                                                    lanes::Doubles brightness) {
    using namespace lanes;
    const Doubles contrasted =
        clampToUnit((toDoubles(level) / splat(255.0) - splat(0.5)) * contrastFactor + splat(0.5));
    return toInts(clampToUnit(contrasted + brightness) * splat(255.0));
}

// byte / 255 in single precision, for every byte.
const std::array<float, 256> kUnitLevels = [] {
    std::array<float, 256> levels{};
    for (int byte = 0; byte < 256; ++byte) {
        levels[static_cast<std::size_t>(byte)] = static_cast<float>(byte) / 255.0f;
    }
    return levels;
}();

// The level of the byte `shifted & 0xFF` of each lane, as kUnitLevels has it.
[[gnu::always_inline]] inline lanes::Floats unitLevels(lanes::Ints shifted) {
    using namespace lanes;
    return toFloats(shifted & splat(std::int32_t{0xFF})) / splat(255.0f);
}

// A pixel read as a word has its red in the lowest byte.
static_assert(std::endian::native == std::endian::little);
constexpr std::int32_t kFourthByte = static_cast<std::int32_t>(0xFF000000u);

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

[[gnu::always_inline]] inline void PixelAdjuster::adjustLanePixels(std::uint8_t* pixels) const {
    using namespace lanes;
    // The eight pixels as words, R in the lowest byte. byte / 255 in single
    // precision is the division kUnitLevels holds, so the levels are its own,
    // without a load for each byte.
    Ints words;
    std::memcpy(&words, pixels, sizeof words);
    const Floats r = unitLevels(words);
    const Floats g = unitLevels(words >> 8);
    const Floats b = unitLevels(words >> 16);
    const Floats maxValue = max(max(r, g), b);
    const Floats minValue = min(min(r, g), b);
    const Floats delta = maxValue - minValue;

    // Each lane divides the numerator of its own sector formula; lanes
    // without chroma divide 0 by 0 and are then given hue 0. Adding 0 to the
    // quotient of the red sector changes no bit: that quotient is never -0.
    const Ints redIsMax = maxValue == r;
    const Ints greenIsMax = maxValue == g;
    const Floats numerator = select(redIsMax, g - b, select(greenIsMax, b - r, r - g));
    const Floats sectorStart =
        select(redIsMax, select(g < b, splat(6.0f), splat(0.0f)), select(greenIsMax, splat(2.0f), splat(4.0f)));
    const Floats sector = numerator / delta + sectorStart;
    const Doubles hue = select(widen(maxValue != minValue), toDoubles(sector) / splat(6.0), splat(0.0));

    const Floats lightnessSingle = (maxValue + minValue) * splat(0.5f);
    const Doubles lightness = toDoubles(lightnessSingle);
    const Doubles chromaRange = splat(1.0) - abs(splat(2.0) * lightness - splat(1.0));
    const Doubles saturation0 =
        select(widen(lightnessSingle < splat(1.0f)), toDoubles(delta) / chromaRange, splat(0.0));
    Doubles saturation = saturation0 + splat(static_cast<double>(saturation_));
    saturation = select(saturation < splat(1.0), select(saturation < splat(0.0), splat(0.0), saturation), splat(1.0));

    const Doubles chroma = chromaRange * saturation;
    const Doubles sixHue = splat(6.0) * hue;
    // remainderOfTwo, lane by lane.
    const Doubles remainder = sixHue - splat(2.0) * toDoubles(toInts(sixHue * splat(0.5)));
    const Doubles second = chroma * (splat(1.0) - abs(remainder - splat(1.0)));
    const Doubles offset = lightness - chroma * splat(0.5);

    const Longs below1 = hue < splat(1.0 / 6.0);
    const Longs below2 = hue < splat(1.0 / 3.0);
    const Longs below3 = hue < splat(0.5);
    const Longs below4 = hue < splat(2.0 / 3.0);
    const Longs below5 = hue < splat(5.0 / 6.0);
    const Doubles zero = splat(0.0);
    const Doubles red =
        select(below1, chroma, select(below2, second, select(below4, zero, select(below5, second, chroma))));
    const Doubles green = select(below1, second, select(below3, chroma, select(below4, second, zero)));
    const Doubles blue = select(below2, zero, select(below3, second, select(below5, chroma, second)));
    const Floats m = toFloats(offset);

    const Floats scale = splat(255.0f);
    Floats redLevel = clampToByteRange((toFloats(red) + m) * scale + splat(upCR_));
    Floats greenLevel = clampToByteRange((toFloats(green) + m) * scale + splat(downCR_));
    Floats blueLevel = clampToByteRange((toFloats(blue) + m) * scale + splat(downCR_));

    greenLevel = clampToByteRange(greenLevel + splat(upMG_));
    redLevel = clampToByteRange(redLevel + splat(downMG_));
    blueLevel = clampToByteRange(blueLevel + splat(downMG_));

    blueLevel = clampToByteRange(blueLevel + splat(upYB_));
    redLevel = clampToByteRange(redLevel + splat(downYB_));
    greenLevel = clampToByteRange(greenLevel + splat(downYB_));

    const Doubles contrastFactor = splat(static_cast<double>(contrastFactor_));
    const Doubles brightness = splat(static_cast<double>(brightness_));
    const Ints redBytes = toneBytes(redLevel, contrastFactor, brightness);
    const Ints greenBytes = toneBytes(greenLevel, contrastFactor, brightness);
    const Ints blueBytes = toneBytes(blueLevel, contrastFactor, brightness);
    // The bytes are 0 to 255, so each takes its own byte of the word; the
    // fourth byte stays.
    const Ints corrected = (words & splat(kFourthByte)) | redBytes | greenBytes << 8 | blueBytes << 16;
    std::memcpy(pixels, &corrected, sizeof corrected);
}

// Built three times, for the baseline processor, for AVX2, whose registers
// hold four doubles, and for AVX-512, whose registers hold all eight lanes;
// the loader picks the one the processor runs. All perform the same IEEE
// operations, so the bytes do not depend on the choice.
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default"))) void
PixelAdjuster::adjustRowsInLanes(std::uint8_t* pixels, int width, qsizetype bytesPerRow, int firstRow,
                                 int endRow) const {
    for (int row = firstRow; row < endRow; ++row) {
        std::uint8_t* pixel = pixels + row * bytesPerRow;
        int column = 0;
        for (; column + lanes::kLaneCount <= width; column += lanes::kLaneCount, pixel += 4 * lanes::kLaneCount) {
            adjustLanePixels(pixel);
        }
        for (; column < width; ++column, pixel += 4) {
            adjustPixel(pixel);
        }
    }
}

void PixelAdjuster::adjustRows(std::uint8_t* pixels, int width, qsizetype bytesPerRow, int firstRow, int endRow) const {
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
        adjuster.adjustRowsInLanes(pixels, width, bytesPerRow, firstRow, endRow);
    });
}

} // namespace peliko
