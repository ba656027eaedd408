/*
 * Drives PrintPreparation through changes of ImageSettings and checks when it offers a prepared
 * print image. Each change queues a function in pending_; runNext runs the oldest one, and deliver
 * then lets its result reach the PrintPreparation. Keeping these two steps apart lets a test slip
 * a newer change in before the run or between the run and the delivery.
 */
#include "core/Model/ImageSettings.h"
#include "imaging/JpegCodec.h"
#include "tests/support/SampleImages.h"
#include "window/PrintBar/PrintPreparation.h"
#include "window/PrintBar/PrintRun.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace peliko {
namespace {

QByteArray jpegOf(int width, int height) {
    return *JpegCodec::encode(Image(samples::photograph(width, height)), JpegCodec::kDefaultQuality);
}

// The preparations are held until the test runs them, on its own thread,
// and their results arrive when it lets the event loop deliver them.
class PrintPreparationTest : public testing::Test {
protected:
    // This runs when preparation_ is already built, yet leaves pending_ empty: a test that then
    // sets two images counts exactly two entries.
    PrintPreparationTest() { settings_.setSelectedImageQuality(ImageQuality::Natural); }

    void runNext() {
        ASSERT_FALSE(pending_.empty());
        // Taken off the queue before it runs, so the queue holds only preparations that haven't
        // started.
        const auto preparation = std::move(pending_.front());
        pending_.pop_front();
        preparation();
    }
    // Delivers what is posted for this thread without running an event loop.
    static void deliver() { QCoreApplication::sendPostedEvents(); }

    const QByteArray first_ = jpegOf(1260, 840);
    const QByteArray second_ = jpegOf(1200, 900);
    // Declared before preparation_, which uses both settings_ and pending_, so that they are built
    // before it and destroyed after it.
    ImageSettings settings_;
    std::deque<std::function<void()>> pending_;
    PrintPreparation preparation_{settings_,
                                  {PrintRun::kRotationDegree, PrintRun::kCompressionSizeInKb},
                                  [this](std::function<void()> preparation) {
                                      pending_.push_back(std::move(preparation));
                                  }};
    QSignalSpy prepared_{&preparation_, &PrintPreparation::prepared};
};

// A change of the settings after the preparation.
struct Change {
    const char* name;
    // `other` is an image different from the prepared one; a change that leaves the image alone
    // ignores it.
    std::function<void(ImageSettings&, const QByteArray& other)> apply;
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class PreparationAfterAChangeTest : public PrintPreparationTest, public testing::WithParamInterface<Change> {};

TEST_P(PreparationAfterAChangeTest, IsUsedOnlyForTheImageAndQualityItWasMadeFrom) {
    settings_.setFinalImageData(first_);
    runNext();
    deliver();
    const PreparedPrintImage* made = preparation_.preparedForCurrentSettings();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->jpeg.bytes);
    EXPECT_FALSE(made->table) << "a natural print is not looked up";

    GetParam().apply(settings_, second_);
    EXPECT_EQ(preparation_.preparedForCurrentSettings(), nullptr) << "made from settings that have changed";
    // One, not two: runNext has already taken the first preparation off the queue.
    EXPECT_EQ(pending_.size(), 1u) << "the change is prepared in its turn";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PreparationAfterAChangeTest,
    testing::Values(
        Change{"AnotherFinalImage",
               [](ImageSettings& settings, const QByteArray& other) { settings.setFinalImageData(other); }},
        Change{"TheRichQuality",
               [](ImageSettings& settings, const QByteArray&) {
                   settings.setSelectedImageQuality(ImageQuality::Rich);
               }}),
    [](const testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(PrintPreparationTest, APreparationOvertakenByANewerChangeIsNeverKept) {
    settings_.setFinalImageData(first_);
    settings_.setFinalImageData(second_);
    ASSERT_EQ(pending_.size(), 2u);
    runNext();
    deliver();
    EXPECT_EQ(prepared_.count(), 0) << "the first image, no longer wanted";

    // This runs the preparation of second_, but its result is still undelivered when the settings
    // go to first_ and back to second_. A check of the image and quality alone would now accept
    // it; two newer preparations are waiting, so it must be dropped.
    runNext();
    settings_.setFinalImageData(first_);
    settings_.setFinalImageData(second_);
    deliver();
    EXPECT_EQ(preparation_.preparedForCurrentSettings(), nullptr)
        << "made from the same image, but a newer change was still to come";
    EXPECT_EQ(prepared_.count(), 0);

    // Drops the preparation of first_ unrun, leaving the newest one, for second_, at the front.
    pending_.pop_front();
    runNext();
    deliver();
    // Of the four changes only the last is announced.
    EXPECT_EQ(prepared_.count(), 1);
    EXPECT_NE(preparation_.preparedForCurrentSettings(), nullptr);
}

TEST_F(PrintPreparationTest, AnImageThatCannotBeTurnedLeavesNothingPrepared) {
    // The bytes are queued and run like a picture; the failure shows only in the missing signal
    // and the null result.
    settings_.setFinalImageData(QByteArrayLiteral("not a picture"));
    runNext();
    deliver();
    EXPECT_EQ(prepared_.count(), 0);
    EXPECT_EQ(preparation_.preparedForCurrentSettings(), nullptr);
}

} // namespace
} // namespace peliko
