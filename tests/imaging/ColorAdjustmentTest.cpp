/*
 * Pins the colour correction at three levels. Single pixels are compared with fixed bytes through
 * PixelAdjuster; whole buffers corrected by adjustPixels must equal the PixelAdjuster result byte
 * for byte; and encoded images go through ImageProcessing and are decoded again, with a small
 * tolerance for JPEG loss. The levels build on each other: the fixed bytes vouch for the reference
 * that the buffer tests then rely on.
 */
#include "imaging/ColorAdjustment.h"
#include "imaging/ImageProcessing.h"
#include "imaging/JpegCodec.h"
#include "tests/support/SampleImages.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace peliko {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// The six correction values stand in the order cyan-red, magenta-green, yellow-blue, saturation,
// contrast, brightness; those left out with {} are neutral. A pixel is red, green, blue and a
// fourth byte that the correction must leave alone.
struct PixelCase {
    const char* name;
    Pixel input;
    ColorAdjustment adjustment;
    Pixel expected;
};

// Failures show the row's name instead of a dump of its bytes.
void PrintTo(const PixelCase& row, std::ostream* out) { *out << row.name; }

class AdjustPixelTest : public testing::TestWithParam<PixelCase> {};

TEST_P(AdjustPixelTest, GivesTheExactBytes) {
    const PixelCase& row = GetParam();
    Pixel pixel = row.input;
    // The pixel is corrected in place, hence the copy of the row's input. With cyan-red at 50, for
    // example, 100, 150, 200 becomes 115, 134, 184: red rises by 15 and the other two fall by 16.
    // Even neutral values are not an identity, as grey 58 comes out as 57, so a shortcut that
    // skips neutral corrections would change results.
    PixelAdjuster(row.adjustment).adjustPixel(pixel.data());
    EXPECT_EQ(pixel, row.expected);
}

// Expected bytes from a separate model of the correction that rounds to
// single precision after every single-precision step.
INSTANTIATE_TEST_SUITE_P(
    Corrections, AdjustPixelTest,
    testing::Values(
        PixelCase{"NeutralKeepsMidGrey", {128, 128, 128, 255}, {}, {128, 128, 128, 255}},
        PixelCase{"NeutralRoundsSomeGreysDown", {1, 1, 1, 255}, {}, {0, 0, 0, 255}},
        PixelCase{"NeutralRoundsGrey58Down", {58, 58, 58, 255}, {}, {57, 57, 57, 255}},
        PixelCase{"NeutralKeepsBlack", {0, 0, 0, 255}, {}, {0, 0, 0, 255}},
        PixelCase{"NeutralKeepsWhite", {255, 255, 255, 255}, {}, {255, 255, 255, 255}},
        PixelCase{"NeutralRoundsColours", {200, 120, 40, 255}, {}, {200, 119, 39, 255}},
        PixelCase{"FourthByteStays", {12, 34, 56, 7}, {}, {12, 33, 56, 7}},
        PixelCase{"CyanRedRaisesRedLowersOthers", {100, 150, 200, 255}, {50, 0, 0, 0, 0, 0}, {115, 134, 184, 255}},
        PixelCase{"FullRedStaysFull", {255, 100, 100, 255}, {50, 0, 0, 0, 0, 0}, {255, 84, 84, 255}},
        PixelCase{"MagentaLowersGreen", {100, 150, 200, 255}, {0, -50, 0, 0, 0, 0}, {115, 135, 215, 255}},
        PixelCase{"BlueRaisesBlue", {100, 150, 200, 255}, {0, 0, 50, 0, 0, 0}, {84, 134, 215, 255}},
        PixelCase{"BalanceStepsInOrder", {100, 150, 200, 255}, {-50, 50, -50, 0, 0, 0}, {85, 196, 185, 255}},
        PixelCase{"FullSaturation", {200, 100, 50, 255}, {0, 0, 0, 100, 0, 0}, {250, 83, 0, 255}},
        PixelCase{"FullSaturationTurnsGreyRed", {128, 128, 128, 255}, {0, 0, 0, 100, 0, 0}, {255, 1, 1, 255}},
        PixelCase{"NoSaturationTurnsGrey", {200, 100, 50, 255}, {0, 0, 0, -100, 0, 0}, {125, 125, 125, 255}},
        PixelCase{"HalfSaturationTintsGreyRed", {128, 128, 128, 255}, {0, 0, 0, 50, 0, 0}, {191, 64, 64, 255}},
        PixelCase{"LessSaturation", {255, 0, 0, 255}, {0, 0, 0, -50, 0, 0}, {191, 63, 63, 255}},
        PixelCase{"NoContrastGivesHalf", {30, 200, 90, 255}, {0, 0, 0, 0, -100, 0}, {127, 127, 127, 255}},
        PixelCase{"MoreContrastKeepsExtremes", {0, 0, 255, 255}, {0, 0, 0, 0, 50, 0}, {0, 0, 255, 255}},
        PixelCase{"BrightnessClampsAtOne", {153, 153, 153, 255}, {0, 0, 0, 0, 0, 50}, {255, 255, 255, 255}},
        PixelCase{"AllSixWithAlpha", {60, 90, 120, 128}, {-20, 15, -35, 25, 40, -10}, {0, 80, 110, 128}},
        PixelCase{"AllSixOther", {250, 5, 128, 0}, {33, -47, 12, -30, -25, 20}, {255, 94, 184, 0}}),
    [](const testing::TestParamInfo<PixelCase>& info) { return std::string(info.param.name); });

// The spread, four-pixel form against the scalar reference, on a photograph
// whose width leaves pixels beyond the last group of four, with a row stride
// wider than its pixels and a fourth byte that varies.
TEST(AdjustPixelsTest, EqualsTheScalarReferenceOnAWholeImage) {
    // 1259 is 4 * 314 + 3, so each row ends with three pixels that don't fill a group of four.
    const QImage picture = samples::photograph(1259, 840);
    const int width = picture.width();
    const int height = picture.height();
    // A row takes 5036 bytes of pixels and 36 of padding, 5072 in all. Code that took the width
    // for the stride would drift from the second row on.
    const qsizetype bytesPerRow = width * 4 + 36;
    std::vector<std::uint8_t> spread(static_cast<std::size_t>(bytesPerRow * height));
    for (int y = 0; y < height; ++y) {
        std::copy_n(picture.constScanLine(y), width * 4, spread.begin() + y * bytesPerRow);
        for (int x = 0; x < width; ++x) {
            // Runs after the row is copied, since the copy would overwrite it. The cast wraps at
            // 256, so the fourth byte takes on its whole range over the image.
            spread[static_cast<std::size_t>(y * bytesPerRow + x * 4 + 3)] = static_cast<std::uint8_t>(x + y);
        }
    }
    std::vector<std::uint8_t> scalar = spread;

    for (const ColorAdjustment& adjustment :
         {ColorAdjustment{}, ColorAdjustment{17, -33, 50, 21, -12, 9}, ColorAdjustment{-50, 50, -8, -100, 100, -50}}) {
        // Each correction starts from a new copy of the same input; otherwise the passes would add
        // up.
        std::vector<std::uint8_t> expected = scalar;
        const PixelAdjuster adjuster(adjustment);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                adjuster.adjustPixel(expected.data() + y * bytesPerRow + x * 4);
            }
        }
        std::vector<std::uint8_t> actual = scalar;
        adjustPixels(actual.data(), width, height, bytesPerRow, adjustment);
        // Compares the padding too, so a write past the last pixel of a row shows as a difference.
        EXPECT_EQ(actual, expected);
    }
}

// The lanes against the reference for every one of the 2^24 colours, as the
// result of a pass depends on each pixel's colour alone: a 4096 x 4096 buffer
// holds each colour once. The corrections cover the pane's extremes, a mix,
// and none at all (whose lowering steps are -0).
TEST(AdjustPixelsTest, EqualsTheScalarReferenceForEveryColour) {
    // 4096 * 4096 is 16,777,216, or 2^24. At four bytes a pixel a buffer takes 64 MiB, and three
    // of them exist at once inside the loop.
    constexpr int kSide = 4096;
    std::vector<std::uint8_t> everyColour(static_cast<std::size_t>(kSide) * kSide * 4);
    for (std::uint32_t colour = 0; colour < kSide * kSide; ++colour) {
        // The pixel's index is its colour: index 0x010203 is stored as 1, 2, 3, 255.
        everyColour[colour * 4] = static_cast<std::uint8_t>(colour >> 16);
        everyColour[colour * 4 + 1] = static_cast<std::uint8_t>(colour >> 8);
        everyColour[colour * 4 + 2] = static_cast<std::uint8_t>(colour);
        everyColour[colour * 4 + 3] = 255;
    }
    for (const ColorAdjustment& adjustment :
         {ColorAdjustment{}, ColorAdjustment{50, -50, 50, 50, 50, 50}, ColorAdjustment{-50, 50, -50, -50, -50, -50},
          ColorAdjustment{12, -7, 5, 15, 10, -5}}) {
        std::vector<std::uint8_t> expected = everyColour;
        PixelAdjuster(adjustment).adjustRows(expected.data(), kSide, kSide * 4, 0, kSide);
        std::vector<std::uint8_t> actual = everyColour;
        adjustPixels(actual.data(), kSide, kSide, kSide * 4, adjustment);
        // Finds the first differing byte. Dividing its offset by four gives the pixel index and so
        // the colour itself: offset 264206 belongs to 66051, which is 0x010203. Comparing
        // iterators also keeps a failure from printing the buffers.
        const auto [wrong, _] = std::mismatch(actual.begin(), actual.end(), expected.begin());
        EXPECT_EQ(wrong, actual.end()) << "first wrong colour " << (wrong - actual.begin()) / 4 << " with corrections "
                                       << adjustment.cr << ", " << adjustment.mg << ", " << adjustment.yb << ", "
                                       << adjustment.saturation << ", " << adjustment.contrast << ", "
                                       << adjustment.brightness;
    }
}

// An even area loses little in JPEG compression, so the centre pixel can stand for the whole
// image.
Image uniform(QColor colour) {
    QImage image(64, 48, QImage::Format_RGBX8888);
    image.fill(colour);
    return Image(image);
}

TEST(AdjustImageTest, CorrectsDecodedPixelsAndEncodesAJpeg) {
    // Quality 100 keeps the loss of this first encoding small, as the image is encoded a second
    // time after the correction.
    const auto source = JpegCodec::encode(uniform(QColor(100, 150, 200)), 100);
    ASSERT_TRUE(source);
    const auto adjusted = ImageProcessing::adjustImage(*source, 50, 0, 0, 0, 0, 0);
    ASSERT_TRUE(adjusted);
    const auto decoded = JpegCodec::decode(*adjusted);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width(), 64);
    ASSERT_EQ(decoded->height(), 48);
    const QColor centre = decoded->toQImage().pixelColor(32, 24);
    // The values are those of the CyanRedRaisesRedLowersOthers row above. The tolerance of 2
    // allows for the two lossy encodings.
    EXPECT_NEAR(centre.red(), 115, 2);
    EXPECT_NEAR(centre.green(), 134, 2);
    EXPECT_NEAR(centre.blue(), 184, 2);
}

TEST(AdjustImageTest, ReadsOtherFormatsThanJpeg) {
    QByteArray png;
    QBuffer buffer(&png);
    // The buffer has to be open for writing before the image is saved to it; the bytes then end up
    // in the array it wraps.
    buffer.open(QIODevice::WriteOnly);
    uniform(QColor(128, 128, 128)).toQImage().save(&buffer, "PNG");
    const auto adjusted = ImageProcessing::adjustImage(png, 0, 0, 0, 50, 0, 0);
    ASSERT_TRUE(adjusted);
    const auto decoded = JpegCodec::decode(*adjusted);
    ASSERT_TRUE(decoded);
    const QColor centre = decoded->toQImage().pixelColor(32, 24);
    // Saturation 50 on grey 128 gives 191, 64, 64, as in the HalfSaturationTintsGreyRed row.
    EXPECT_NEAR(centre.red(), 191, 2);
    EXPECT_NEAR(centre.green(), 64, 2);
}

TEST(AdjustImageTest, GivesNothingForBytesThatAreNoImage) {
    // Covers no bytes, plain text, and bytes that begin like a JPEG but break off, where looking
    // at the signature alone would not be enough. Each must give an empty result.
    EXPECT_FALSE(ImageProcessing::adjustImage(QByteArray(), 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(ImageProcessing::adjustImage("not an image", 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(ImageProcessing::adjustImage(QByteArray("\xFF\xD8\xFF\xE0 broken", 12), 0, 0, 0, 0, 0, 0));
}

} // namespace
} // namespace peliko
