/*
 * Holds the parallel search for the first quality whose JPEG fits a byte limit to the answer of a
 * plain linear walk down the same ladder. Generated pictures of one size compare the two on real
 * JPEG data. Two artificial encoders then control what pictures cannot: one produces sizes that
 * grow again part of the way down and finishes its later steps sooner, the other throws at a
 * chosen step. The last test checks that image compression returns the linear walk's bytes and
 * logs its quality.
 */
#include "imaging/DecimalText.h"
#include "imaging/ParallelLadder.h"
#include "imaging/SizeLimitedJpeg.h"
#include "tests/imaging/LogCapture.h"
#include "tests/support/LinearLadder.h"
#include "tests/support/SampleImages.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace peliko {
namespace {

constexpr int kFilmWidth = 1260;
constexpr int kFilmHeight = 840;

QImage smooth() {
    QImage image(kFilmWidth, kFilmHeight, QImage::Format_RGBX8888);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, kFilmWidth, kFilmHeight);
    gradient.setColorAt(0, QColor(250, 180, 40));
    gradient.setColorAt(0.5, QColor(40, 120, 200));
    gradient.setColorAt(1, QColor(30, 30, 60));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// Every pixel its own: what JPEG compresses worst.
QImage grainy() {
    QImage image(kFilmWidth, kFilmHeight, QImage::Format_RGBX8888);
    // A fixed seed gives the same picture on each run, so a failure can be repeated.
    std::uint32_t seed = 7;
    for (int y = 0; y < kFilmHeight; ++y) {
        std::uint8_t* pixel = image.scanLine(y);
        for (int x = 0; x < kFilmWidth * 4; ++x) {
            // A linear congruential generator that relies on unsigned wrap-around at 32 bits. Its
            // low bits repeat after short periods, so the byte is taken from the top eight; the
            // first one is 1025555898 >> 24 = 61.
            seed = seed * 1664525u + 1013904223u;
            pixel[x] = static_cast<std::uint8_t>(seed >> 24);
        }
    }
    return image;
}

QImage flat() {
    QImage image(kFilmWidth, kFilmHeight, QImage::Format_RGBX8888);
    image.fill(QColor(128, 140, 150));
    return image;
}

struct PictureCase {
    std::string name;
    // A function and not a finished image, so that the picture is drawn when its test runs. A
    // lambda fits here only while it captures nothing.
    QImage (*picture)();
};

void PrintTo(const PictureCase& row, std::ostream* out) { *out << row.name; }

class LadderEquivalenceTest : public testing::TestWithParam<PictureCase> {};

// 203, 100 and 50 KB, and a limit no JPEG of the film meets.
TEST_P(LadderEquivalenceTest, SameBytesAndQualityAsTheLinearLadder) {
    const ImageJpegEncoder encoder{Image(GetParam().picture())};
    for (const std::int64_t limit : {std::int64_t{203 * 1024}, std::int64_t{100 * 1024}, std::int64_t{50 * 1024},
                                     std::int64_t{1024}}) {
        const auto expected = test::linearLadder(encoder, limit);
        const auto found = firstFittingEncoding(encoder, limit);
        // Stops here if just one of the two found a fit, since the lines below read both results.
        // For a limit that nothing meets, agreeing on no result is the whole check.
        ASSERT_EQ(found.has_value(), expected.has_value()) << limit;
        if (expected) {
            EXPECT_EQ(found->compressionQuality, expected->compressionQuality) << limit;
            EXPECT_TRUE(found->bytes == expected->bytes) << limit;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, LadderEquivalenceTest,
                         testing::Values(PictureCase{"Smooth", smooth}, PictureCase{"Grainy", grainy},
                                         PictureCase{"Flat", flat},
                                         PictureCase{"Photograph",
                                                     [] { return samples::photograph(kFilmWidth, kFilmHeight); }}),
                         [](const testing::TestParamInfo<PictureCase>& info) { return info.param.name; });

// Falls by 10 bytes a step from 1000, but rises once by 150 at the eleventh
// factor; each result names its step. The earliest factors take longest, so
// that later ones are done first.
class RisingOnceEncoder : public JpegEncoder {
public:
    // Steps count from 0: step 9 gives 910 bytes, step 10 gives 1050 and step 20 gives 950. A
    // limit of 950 is first met at step 5, but a search that took the sizes to fall throughout
    // could settle on step 20.
    static std::int64_t sizeAt(std::size_t step) {
        return 1000 - 10 * static_cast<std::int64_t>(step) + (step >= 10 ? 150 : 0);
    }

    std::optional<QByteArray> encode(double quality) const override {
        const auto& ladder = compressionLadder();
        // Finds the step by exact comparison of doubles, so the quality has to be a value taken
        // from the ladder itself, not one computed again.
        const auto step = static_cast<std::size_t>(std::find(ladder.begin(), ladder.end(), quality) - ladder.begin());
        std::this_thread::sleep_for(std::chrono::microseconds(20 * (ladder.size() - step)));
        // The length carries the size and the fill letter the step, so a result from the wrong
        // step shows even where two steps have equal sizes, such as 5 and 20.
        return QByteArray(static_cast<qsizetype>(sizeAt(step)), static_cast<char>('A' + step));
    }
};

TEST(ParallelLadderTest, AnEncoderWhoseSizeRisesOnceStillGivesTheLinearAnswer) {
    const RisingOnceEncoder encoder;
    std::vector<std::int64_t> limits{0, 2000};
    for (std::size_t step = 0; step < compressionLadder().size(); ++step) {
        // Each size is tried as the limit itself and one byte below it, which catches a comparison
        // that is off by one on either side.
        limits.push_back(RisingOnceEncoder::sizeAt(step));
        limits.push_back(RisingOnceEncoder::sizeAt(step) - 1);
    }
    for (const std::int64_t limit : limits) {
        const auto expected = test::linearLadder(encoder, limit);
        const auto found = firstFittingEncoding(encoder, limit);
        ASSERT_EQ(found.has_value(), expected.has_value()) << limit;
        if (expected) {
            EXPECT_EQ(found->compressionQuality, expected->compressionQuality) << limit;
            EXPECT_EQ(found->bytes, expected->bytes) << limit;
        }
    }
    // 905 bytes: none of the first ten fits, and after the rise the first
    // that does is the 26th.
    const auto found = firstFittingEncoding(encoder, 905);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->bytes, QByteArray(900, static_cast<char>('A' + 25)));
}

// Fits from the fifth factor on; refuses to encode the third, or the seventh.
class FailingEncoder : public JpegEncoder {
public:
    explicit FailingEncoder(std::size_t failingStep) : failingStep_(failingStep) {}

    std::optional<QByteArray> encode(double quality) const override {
        const auto& ladder = compressionLadder();
        const auto step = static_cast<std::size_t>(std::find(ladder.begin(), ladder.end(), quality) - ladder.begin());
        if (step == failingStep_) {
            throw std::runtime_error("no memory");
        }
        // With the limit of 10 used below, step 4 fits with no byte to spare, so the limit itself
        // still has to count as fitting.
        return QByteArray(step >= 4 ? 10 : 100, 'j');
    }

private:
    std::size_t failingStep_;
};

// A linear walk stops at step 4. It would meet an error at step 2, so that one must reach the
// caller; it would never try step 6, so an error there must be dropped even if the parallel search
// has already run into it.
TEST(ParallelLadderTest, AnEncoderErrorCountsOnlyBeforeTheFirstFit) {
    EXPECT_THROW(firstFittingEncoding(FailingEncoder(2), 10), std::runtime_error);
    const auto found = firstFittingEncoding(FailingEncoder(6), 10);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->compressionQuality, compressionLadder()[4]);
}

TEST(ParallelLadderTest, CompressImageLogsTheQualityItTook) {
    // Must exist before compressImage runs, as it switches the log on and sends it to a folder of
    // its own.
    const LogCapture log;
    const Image photograph(samples::photograph(kFilmWidth, kFilmHeight));
    const auto expected = test::linearLadder(ImageJpegEncoder(photograph), 100 * 1024);
    ASSERT_TRUE(expected);
    EXPECT_EQ(compressImage(photograph, 100 * 1024), expected->bytes);
    // Compares the whole log, so a second entry would fail the test as well as a wrong quality.
    EXPECT_EQ(log.entries(), "Print_Image: compressionQuality applied on image: " +
                                 shortestDecimal(expected->compressionQuality) + "\n");
}

} // namespace
} // namespace peliko
