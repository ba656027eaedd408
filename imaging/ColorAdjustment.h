#pragma once

#include <QtGlobal>

#include <cstdint>

namespace peliko {

// The six corrections of the colour pane, each from -50 to 50, in the
// precisions the correction computes with.
struct ColorAdjustment {
    double cr = 0;
    double mg = 0;
    double yb = 0;
    float saturation = 0;
    float contrast = 0;
    float brightness = 0;

    bool operator==(const ColorAdjustment&) const = default;
};

// The correction of one pixel through hue, saturation and lightness, colour
// balance, contrast and brightness. Every step keeps the precision it is
// written in (this file is compiled without floating-point contraction), so
// the result is the same byte for byte on every build.
class PixelAdjuster {
public:
    explicit PixelAdjuster(const ColorAdjustment& adjustment);

    // Corrects the first three bytes of a 4-byte pixel; the fourth stays.
    void adjustPixel(std::uint8_t* pixel) const;

    // Corrects rows [firstRow, endRow) of a 4-byte-per-pixel buffer, pixel by
    // pixel: the reference form.
    void adjustRows(std::uint8_t* pixels, int width, qsizetype bytesPerRow, int firstRow, int endRow) const;

    // The same bytes as adjustRows, eight pixels at a time.
    void adjustRowsInLanes(std::uint8_t* pixels, int width, qsizetype bytesPerRow, int firstRow, int endRow) const;

private:
    // Corrects lanes::kLaneCount pixels side by side.
    void adjustLanePixels(std::uint8_t* pixels) const;

    float saturation_;
    float contrastFactor_;
    float brightness_;
    float upCR_, downCR_;
    float upMG_, downMG_;
    float upYB_, downYB_;
};

// Corrects a whole 4-byte-per-pixel buffer eight pixels at a time, spreading
// its rows over the worker threads; the bytes are those of
// PixelAdjuster::adjustPixel.
void adjustPixels(std::uint8_t* pixels, int width, int height, qsizetype bytesPerRow,
                  const ColorAdjustment& adjustment);

} // namespace peliko
