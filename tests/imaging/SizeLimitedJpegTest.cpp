/*
 * Searches for the best JPEG that stays within a byte limit and checks both the bytes returned and
 * the log lines written. The search itself runs on an encoder with made-up sizes, so the quality
 * that must win is known in advance. `resizedTo` is then tried with real photographs and the real
 * codec, taking its limit in units of 1024 bytes. When no quality on the ladder fits, it goes on
 * to a fallback, provided that the image has exactly the expected size.
 */
#include "imaging/SizeLimitedJpeg.h"
#include "imaging/DecimalText.h"
#include "imaging/JpegCodec.h"
#include "imaging/ParallelLadder.h"
#include "tests/imaging/LogCapture.h"
#include "tests/support/SampleImages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace peliko {
namespace {

using testing::HasSubstr;

// The 30 compression factors of the search, as the running double holds
// them after each subtraction.
const std::vector<std::string> kLadder{"1.0",
                                       "0.95",
                                       "0.8999999999999999",
                                       "0.8499999999999999",
                                       "0.7999999999999998",
                                       "0.7499999999999998",
                                       "0.6999999999999997",
                                       "0.6499999999999997",
                                       "0.5999999999999996",
                                       "0.5499999999999996",
                                       "0.4999999999999996",
                                       "0.4499999999999996",
                                       "0.39999999999999963",
                                       "0.34999999999999964",
                                       "0.29999999999999966",
                                       "0.24999999999999967",
                                       "0.19999999999999968",
                                       "0.1799999999999997",
                                       "0.1599999999999997",
                                       "0.1399999999999997",
                                       "0.1199999999999997",
                                       "0.0999999999999997",
                                       "0.0899999999999997",
                                       "0.07999999999999971",
                                       "0.06999999999999972",
                                       "0.05999999999999971",
                                       "0.04999999999999971",
                                       "0.03999999999999971",
                                       "0.029999999999999707",
                                       "0.019999999999999706"};

// An encoder whose output shrinks by 10 bytes a step down the ladder, from
// 1000 bytes; it notes every factor it is asked for, from any thread.
class ShrinkingEncoder : public JpegEncoder {
public:
    // Sizes run from 1000 bytes at step 0 down to 710 at step 29. The step is found by exact
    // comparison, so the search must pass on the ladder's own doubles; a factor not on it would
    // count as step 30 and give 700 bytes.
    std::optional<QByteArray> encode(double quality) const override {
        const auto& ladder = compressionLadder();
        const auto step = std::find(ladder.begin(), ladder.end(), quality) - ladder.begin();
        // Encodes may run at the same time on several threads, and the list of factors is what
        // they share.
        const std::lock_guard lock(mutex_);
        tried_.push_back(quality);
        return QByteArray(static_cast<qsizetype>(1000 - 10 * step), 'j');
    }

    // Best first, as the ladder lists them.
    std::vector<double> tried() const {
        // Sorting works on a copy. The order in which threads noted their factors is chance, so
        // only the sorted list can be compared; a factor tried twice would still appear twice.
        const std::lock_guard lock(mutex_);
        std::vector<double> qualities = tried_;
        std::sort(qualities.begin(), qualities.end(), std::greater<>());
        return qualities;
    }

private:
    // Mutable because encoding is const in the interface, yet this encoder has to take notes.
    mutable std::mutex mutex_;
    mutable std::vector<double> tried_;
};

// Comparing the shortest exact text makes the rounding visible: 0.95 less 0.05 reads
// 0.8999999999999999, not 0.9.
std::vector<std::string> texts(const std::vector<double>& qualities) {
    std::vector<std::string> result;
    for (const double quality : qualities) {
        result.push_back(shortestDecimal(quality));
    }
    return result;
}

TEST(CompressImageTest, TriesEachOfTheThirtyQualitiesOnce) {
    LogCapture log;
    const ShrinkingEncoder encoder;
    // The smallest output is 710 bytes, so a limit of 100 refuses every step and the search has to
    // go through the whole ladder.
    EXPECT_FALSE(compressImage(encoder, 100));
    EXPECT_EQ(texts(encoder.tried()), kLadder);
    EXPECT_EQ(texts(compressionLadder()), kLadder);
    // The line naming the applied quality is for a success, so a search that finds nothing logs
    // nothing.
    EXPECT_EQ(log.entries(), "");
}

// Every quality above the one that fits has been tried and refused.
TEST(CompressImageTest, TakesTheFirstQualityThatFitsIncludingAnExactFit) {
    for (std::size_t fitting = 0; fitting < kLadder.size(); ++fitting) {
        LogCapture log;
        const ShrinkingEncoder encoder;
        // The exact size of step `fitting`: for 2 the limit is 980, so 1000 and 990 are refused
        // and 980 is taken.
        const auto limit = static_cast<std::int64_t>(1000 - 10 * fitting);
        const auto data = compressImage(encoder, limit);
        ASSERT_TRUE(data) << fitting;
        EXPECT_EQ(data->size(), limit);
        const auto tried = texts(encoder.tried());
        const auto upToTheFit = static_cast<std::ptrdiff_t>(fitting) + 1;
        // More factors than needed are allowed, since a parallel search may already have started
        // on lower ones. There must be enough of them, though, for the range compared next to
        // exist.
        ASSERT_GE(tried.size(), fitting + 1);
        EXPECT_EQ(std::vector<std::string>(tried.begin(), tried.begin() + upToTheFit),
                  std::vector<std::string>(kLadder.begin(), kLadder.begin() + upToTheFit));
        EXPECT_EQ(log.entries(), "Print_Image: compressionQuality applied on image: " + kLadder[fitting] + "\n");
    }
}

TEST(CompressImageTest, EachFactorMapsToItsOwnEncoderQuality) {
    // The factors lie slightly below their round values, so the conversion has to round:
    // 0.8999999999999999 must give 90, where truncation would give 89.
    std::vector<int> qualities;
    for (const double factor : compressionLadder()) {
        qualities.push_back(JpegCodec::qualityOf(factor));
    }
    EXPECT_EQ(qualities, (std::vector<int>{100, 95, 90, 85, 80, 75, 70, 65, 60, 55, 50, 45, 40, 35, 30,
                                           25,  20, 18, 16, 14, 12, 10, 9,  8,  7,  6,  5,  4,  3,  2}));
    // Zero is raised to 1, the lowest quality the encoder is given.
    EXPECT_EQ(JpegCodec::qualityOf(0.0), 1);
}

TEST(ResizedToTest, PrintImageFitsTheLimitAtItsOwnSize) {
    LogCapture log;
    const Image film(samples::photograph(1260, 840));
    const auto data = resizedTo(film, 203.0, 1260.0, 840.0);
    ASSERT_TRUE(data);
    // 203 x 1024 bytes.
    EXPECT_LE(data->size(), 207'872);
    const auto decoded = JpegCodec::decode(*data);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 1260);
    EXPECT_EQ(decoded->height(), 840);
    EXPECT_THAT(log.entries(),
                testing::StartsWith("Print_Image: image size: (1260.0, 840.0) requiredSize:(1260.0 * 840.0\n"
                                    "Print_Image: compressionQuality applied on image: "));
    // The closing value is 100.0 when the first search succeeds; the fallback test further down
    // expects 95.0 instead.
    EXPECT_THAT(log.entries(), testing::EndsWith("\nPrint_Image: compressionQuality original: 100.0\n"));
}

TEST(ResizedToTest, JpegOfExactlyTheLimitIsTakenAtTheBestQuality) {
    const Image film(samples::photograph(160, 120));
    const auto best = jpegData(film, 1.0);
    ASSERT_TRUE(best);
    // Dividing by 1024, a power of two, loses no digits, so the limit comes back as exactly this
    // many bytes.
    EXPECT_EQ(resizedTo(film, static_cast<double>(best->size()) / 1024.0, 160, 120), best);
    // A tenth of a byte short truncates to one byte short: the next quality.
    const auto smaller = resizedTo(film, (static_cast<double>(best->size()) - 0.1) / 1024.0, 160, 120);
    ASSERT_TRUE(smaller);
    EXPECT_EQ(smaller, jpegData(film, 0.95));
}

// The search of the fallback passes is on the image re-encoded at lower and
// lower quality; whatever it returns, it is never above the limit.
TEST(ResizedToTest, FallbackNeverReturnsMoreThanTheLimit) {
    const Image photograph(samples::photograph(320, 240));
    // 0.02 stands for the last step of the ladder; both map to encoder quality 2.
    const auto smallest = jpegData(photograph, 0.02);
    ASSERT_TRUE(smallest);
    const std::int64_t smallestSize = smallest->size();
    for (const std::int64_t limit : {smallestSize - 1, smallestSize * 3 / 4, std::int64_t{700}, std::int64_t{100}}) {
        const auto data = resizedTo(photograph, static_cast<double>(limit) / 1024.0, 320, 240);
        // Whether the fallback succeeds at these limits is left open; what it does return must fit
        // and must decode.
        if (data) {
            EXPECT_LE(data->size(), limit);
            EXPECT_TRUE(JpegCodec::decode(*data)) << limit;
        }
    }
    EXPECT_FALSE(resizedTo(photograph, 100.0 / 1024.0, 320, 240)) << "no JPEG is that small";
}

TEST(ResizedToTest, FallbackFindsASmallerEncodingWhenTheSearchFailed) {
    const Image photograph(samples::photograph(320, 240));
    const auto smallest = jpegData(photograph, 0.02);
    ASSERT_TRUE(smallest);
    // Created after the reference JPEG, so that the log holds what `resizedTo` writes.
    LogCapture log;
    const std::int64_t limit = smallest->size() - 1;
    const auto data = resizedTo(photograph, static_cast<double>(limit) / 1024.0, 320, 240);
    ASSERT_TRUE(data);
    EXPECT_LE(data->size(), limit);
    EXPECT_THAT(log.entries(), HasSubstr("Print_Image: compressionQuality original: 95.0\n"));
}

TEST(ResizedToTest, WithoutTheExpectedSizeThereIsNoFallback) {
    const Image photograph(samples::photograph(320, 240));
    const auto smallest = jpegData(photograph, 0.02);
    ASSERT_TRUE(smallest);
    // One byte less than the lowest quality needs, so the first search fails and a result could
    // come from the fallback alone.
    const double kilobytes = static_cast<double>(smallest->size() - 1) / 1024.0;
    // Half a pixel off is already a different size: the width is not rounded to 320.
    EXPECT_FALSE(resizedTo(photograph, kilobytes, 319.5, 240));
    EXPECT_FALSE(resizedTo(photograph, kilobytes, 600, 800));
    EXPECT_TRUE(resizedTo(photograph, 203.0, 600, 800)) << "the size only matters in the fallback";
}

TEST(ResizedToTest, NothingForAnEmptyImageOrALimitThatIsNoByteCount) {
    const Image photograph(samples::photograph(32, 24));
    EXPECT_FALSE(resizedTo(Image(), 203.0, 1260, 840));
    EXPECT_FALSE(resizedTo(photograph, std::nan(""), 32, 24));
    EXPECT_FALSE(resizedTo(photograph, HUGE_VAL, 32, 24));
    // Finite, but as a number of bytes too large for 64 bits.
    EXPECT_FALSE(resizedTo(photograph, 1e30, 32, 24));
}

} // namespace
} // namespace peliko
