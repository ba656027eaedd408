/*
 * Checks the preparation of a print job in two layers. PreparedJob::prepare is called directly
 * with four kinds of job, to see which get a corrected final image and that its bytes match those
 * of ImageProcessing::adjustImage. JobPreparation is then driven with a real thread and event
 * loop, to see where the reading and the hand-back run and what becomes of a read when its
 * preparation is destroyed.
 */
#include "imaging/Image.h"
#include "imaging/ImageProcessing.h"
#include "imaging/JpegCodec.h"
#include "tests/support/SampleImages.h"
#include "tests/support/TestNames.h"
#include "window/MainView/JobPreparation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <ostream>

namespace peliko {
namespace {

QByteArray page() { return *JpegCodec::encode(Image(samples::photograph(1260, 840)), JpegCodec::kDefaultQuality); }

// The mean of the first three bytes of every pixel.
double meanLevel(const QImage& image) {
    // Takes four bytes a pixel and leaves the fourth out, so the divisor counts three: one pixel
    // of 30, 60 and 90 gives 60.
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            sum += row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2];
        }
    }
    return sum / (3.0 * image.width() * image.height());
}

struct PreparationCase {
    const char* name;
    PrintJob job;
    // Whether prepare is expected to fill finalImageData and finalImage; otherwise both must stay
    // empty.
    bool corrected;
};

std::ostream& operator<<(std::ostream& out, const PreparationCase& entry) { return out << entry.name; }

class PreparedJobTest : public testing::TestWithParam<PreparationCase> {};

// Only a page of the film's size is corrected, with the saved corrections,
// to the bytes the colour pane's correction gives; the final image is the
// page as read.
TEST_P(PreparedJobTest, OnlyAPageOfTheFilmsSizeIsCorrectedWithTheSavedCorrections) {
    const PrintJob job = GetParam().job;
    const ColorAdjustment corrections{.brightness = 40};
    const PreparedJob prepared = PreparedJob::prepare([job] { return job; }, corrections);
    // The job's own bytes and flag must come through unchanged, whether or not a final image is
    // made.
    EXPECT_EQ(prepared.job.imageData, job.imageData);
    EXPECT_EQ(prepared.job.isNotPELIKOVexaFilm, job.isNotPELIKOVexaFilm);
    if (!GetParam().corrected) {
        EXPECT_TRUE(prepared.finalImageData.isEmpty());
        EXPECT_TRUE(prepared.finalImage.isNull());
        return;
    }
    const std::optional<Image> asRead = Image::decode(job.imageData);
    const std::optional<Image> corrected = Image::decode(prepared.finalImageData);
    ASSERT_TRUE(asRead && corrected);
    EXPECT_EQ(corrected->toQImage().size(), QSize(1260, 840));
    // The margin of 10 levels keeps a tiny difference, such as one from encoding again, from
    // passing as the correction.
    EXPECT_GT(meanLevel(corrected->toQImage()), meanLevel(asRead->toQImage()) + 10);
    EXPECT_EQ(prepared.finalImageData, ImageProcessing::adjustImage(job.imageData, corrections));
    EXPECT_EQ(prepared.finalImage, asRead->toQImage());
}

// The last case has the flag of a film-size page but bytes that do not decode, so the flag alone
// does not earn a final image.
INSTANTIATE_TEST_SUITE_P(
    Jobs, PreparedJobTest,
    testing::Values(PreparationCase{"page of the film size", {.imageData = page(), .isNotPELIKOVexaFilm = false}, true},
                    PreparationCase{"page not of the film size", {.imageData = page(), .isNotPELIKOVexaFilm = true},
                                    false},
                    PreparationCase{"no page", {}, false},
                    PreparationCase{"bytes that are no picture", {.imageData = QByteArray("jpeg")}, false}),
    [](const auto& info) { return test::testName(info.param.name); });

TEST(JobPreparationTest, TheJobIsReadOnAThreadOfItsOwnAndHandedBackFromTheEventLoop) {
    JobPreparation preparation;
    QThread* readingThread = nullptr;
    std::optional<PreparedJob> handedBack;
    QThread* handedBackOn = nullptr;
    QEventLoop handing;
    // Ends the loop after ten seconds if nothing is handed back, so a failure shows in the
    // assertion below and not as a hang.
    QTimer::singleShot(10000, &handing, &QEventLoop::quit);
    preparation.start(
        [&readingThread] {
            readingThread = QThread::currentThread();
            return PrintJob{.imageData = page(), .isNotPELIKOVexaFilm = false};
        },
        {}, [&](const PreparedJob& prepared) {
            handedBack = prepared;
            handedBackOn = QThread::currentThread();
            handing.quit();
        });
    // The result may not arrive inside start; it has to wait until this thread's event loop runs.
    EXPECT_FALSE(handedBack);
    handing.exec();
    ASSERT_TRUE(handedBack);
    EXPECT_NE(readingThread, QThread::currentThread());
    EXPECT_EQ(handedBackOn, QThread::currentThread());
    EXPECT_FALSE(handedBack->finalImageData.isEmpty());
}

TEST(JobPreparationTest, APreparationThatGoesWaitsForItsReadAndDropsTheResult) {
    // Declared outside the block because the reading function uses them until the preparation's
    // destructor has waited for it.
    QSemaphore reading;
    QSemaphore readMayEnd;
    std::atomic<bool> readEnded = false;
    bool handedBack = false;
    {
        JobPreparation preparation;
        preparation.start(
            [&] {
                reading.release();
                readMayEnd.acquire();
                readEnded = true;
                return PrintJob{.imageData = page(), .isNotPELIKOVexaFilm = false};
            },
            {}, [&handedBack](const PreparedJob&) { handedBack = true; });
        ASSERT_TRUE(reading.tryAcquire(1, 10000));
        // The read is let go before the block ends; a destructor that waits for it would otherwise
        // never return.
        readMayEnd.release();
    }
    EXPECT_TRUE(readEnded);
    // Delivers what may have been queued for this thread, so a result that was posted and not
    // dropped would show up.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(handedBack);
}

} // namespace
} // namespace peliko
