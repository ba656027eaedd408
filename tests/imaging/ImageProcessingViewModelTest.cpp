/*
 * Checks which results of background correction passes reach the store, in what order and on which
 * thread. Most tests hand the view model a starter that only collects the passes, so a test
 * decides when each one runs and then delivers its posted result itself; the last test uses the
 * default starter and a real event loop. A store that records each write makes dropped, repeated
 * and late results visible.
 */
#include "imaging/ImageProcessing.h"
#include "imaging/ImageProcessingViewModel.h"
#include "imaging/JpegCodec.h"
#include "tests/support/SampleImages.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace peliko {
namespace {

// Keeps the current image as well as the full history, since the current one alone would not show
// an outdated write that was covered by a later one.
class RecordingStore final : public FinalImageStore {
public:
    QByteArray finalImageData() const override { return current; }
    void setFinalImageData(const QByteArray& data) override {
        current = data;
        writes.push_back(data);
        writingThreads.push_back(QThread::currentThread());
        // Called last, so that the callback finds the write already recorded. The check is needed
        // because calling an empty std::function throws.
        if (onWrite) {
            onWrite();
        }
    }

    QByteArray current;
    std::vector<QByteArray> writes;
    std::vector<QThread*> writingThreads;
    std::function<void()> onWrite;
};

// Encoded once and then shared, so that the passes and the expected results start from the same
// bytes.
QByteArray sourceJpeg() {
    static const QByteArray jpeg = *JpegCodec::encode(Image(samples::photograph(64, 48)), 90);
    return jpeg;
}

// Pass k corrects with brightness k, so every pass has its own result.
ColorAdjustment valuesOfPass(int pass) { return {0, 0, 0, 0, 0, static_cast<float>(pass)}; }

// Computes the expected bytes directly on the calling thread. The comparison with stored images is
// exact, so it relies on equal input and values giving equal JPEG bytes.
QByteArray resultOfPass(int pass) { return *ImageProcessing::adjustImage(sourceJpeg(), valuesOfPass(pass)); }

const QByteArray kDirect = "written directly";

// The pass number matters for Finish alone. It counts from 1 in the order of queueing, with
// undecodable images counted too.
struct Step {
    enum Kind { Queue, QueueUndecodable, WriteDirectly, Finish } kind;
    int pass = 0;
};

struct OrderCase {
    const char* name;
    std::vector<Step> steps;
    // What the store receives: a pass number, 0 for the direct write, -1 for
    // the store's own image written again.
    std::vector<int> stored;
};

void PrintTo(const OrderCase& row, std::ostream* out) { *out << row.name; }

class PassOrderTest : public testing::TestWithParam<OrderCase> {};

// Passes run when the scenario finishes them, in its order; their results
// come back through the event loop as they would from the pool.
TEST_P(PassOrderTest, StoresOnlyTheNewestResult) {
    std::vector<std::function<void()>> started;
    ImageProcessingViewModel viewModel([&started](std::function<void()> pass) { started.push_back(std::move(pass)); });
    RecordingStore store;
    store.current = "image before";

    std::vector<QByteArray> expected;
    QByteArray shown = store.current;
    for (const int stored : GetParam().stored) {
        // Turns the row's numbers into images and carries the last one along for -1. {0, 2}
        // becomes the direct image and then the result of pass 2; a leading -1 stands for the
        // image the store began with.
        shown = stored > 0 ? resultOfPass(stored) : stored == 0 ? kDirect : shown;
        expected.push_back(shown);
    }

    int queued = 0;
    for (const Step& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Queue:
            ++queued;
            viewModel.updateFinalImageData(valuesOfPass(queued), store, sourceJpeg());
            break;
        case Step::QueueUndecodable:
            ++queued;
            viewModel.updateFinalImageData(valuesOfPass(queued), store, "no image");
            break;
        case Step::WriteDirectly:
            viewModel.setFinalImageData(store, kDirect);
            break;
        case Step::Finish:
            // Runs the pass right here on the test's thread. Its result is only posted, so without
            // the next call nothing would be stored before the comparison.
            started.at(static_cast<std::size_t>(step.pass - 1))();
            QCoreApplication::sendPostedEvents();
            break;
        }
    }
    // Comparing the whole history also fails on a write that should have been dropped.
    EXPECT_EQ(store.writes, expected);
}

// A result is stored if it is newer than what was stored before, even while a later pass is still
// out. In ThreePassesMixed pass 2 is stored although 3 is pending, then 3 follows, and 1 comes too
// late, which leaves {2, 3}. A direct write outdates the passes queued before it, but not those
// queued after.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, PassOrderTest,
    testing::Values(
        OrderCase{"InOrder", {{Step::Queue}, {Step::Queue}, {Step::Finish, 1}, {Step::Finish, 2}}, {1, 2}},
        OrderCase{
            "OlderFinishingLastIsDropped", {{Step::Queue}, {Step::Queue}, {Step::Finish, 2}, {Step::Finish, 1}}, {2}},
        OrderCase{
            "ThreePassesMixed",
            {{Step::Queue}, {Step::Queue}, {Step::Queue}, {Step::Finish, 2}, {Step::Finish, 3}, {Step::Finish, 1}},
            {2, 3}},
        OrderCase{"DirectWriteOutdatesQueuedPass", {{Step::Queue}, {Step::WriteDirectly}, {Step::Finish, 1}}, {0}},
        OrderCase{"PassAfterDirectWriteIsStored",
                  {{Step::Queue}, {Step::WriteDirectly}, {Step::Queue}, {Step::Finish, 2}, {Step::Finish, 1}},
                  {0, 2}},
        OrderCase{"UndecodableImageWritesTheCurrentAgain", {{Step::QueueUndecodable}, {Step::Finish, 1}}, {-1}},
        OrderCase{"UndecodableOlderPassIsDropped",
                  {{Step::QueueUndecodable}, {Step::Queue}, {Step::Finish, 2}, {Step::Finish, 1}},
                  {2}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// The print waits while a pass is pending, and goes on when the image is that of the values set last.
TEST(ImageProcessingViewModelTest, APassIsPendingUntilTheNewestIsStoredOrOutdatedByADirectWrite) {
    std::vector<std::function<void()>> started;
    ImageProcessingViewModel viewModel([&started](std::function<void()> pass) { started.push_back(std::move(pass)); });
    RecordingStore store;
    int settled = 0;
    QObject::connect(&viewModel, &ImageProcessingViewModel::passesSettled, [&settled] { ++settled; });
    // Passes count from 1, as in the scenarios above, and the posted result is delivered before
    // the lambda returns.
    const auto finish = [&started](std::size_t pass) {
        started.at(pass - 1)();
        QCoreApplication::sendPostedEvents();
    };
    EXPECT_FALSE(viewModel.hasPendingPass());

    viewModel.updateFinalImageData(valuesOfPass(1), store, sourceJpeg());
    viewModel.updateFinalImageData(valuesOfPass(2), store, sourceJpeg());
    finish(1);
    EXPECT_TRUE(viewModel.hasPendingPass()) << "an older pass is not the values set last";
    EXPECT_EQ(settled, 0);
    finish(2);
    EXPECT_FALSE(viewModel.hasPendingPass());
    EXPECT_EQ(settled, 1);

    viewModel.updateFinalImageData(valuesOfPass(3), store, sourceJpeg());
    EXPECT_TRUE(viewModel.hasPendingPass());
    // A direct write settles at once, with no event loop turn, although pass 3 has not run yet.
    viewModel.setFinalImageData(store, kDirect);
    EXPECT_FALSE(viewModel.hasPendingPass());
    EXPECT_EQ(settled, 2);
    finish(3);
    EXPECT_EQ(settled, 2) << "an outdated pass settles nothing";
}

TEST(ImageProcessingViewModelTest, CorrectsOnAPoolThreadAndStoresOnTheMainThread) {
    RecordingStore store;
    QEventLoop loop;
    // quit() ends the loop with 0 and the timer ends it with 1, so the value of exec() tells a
    // stored result from a timeout.
    store.onWrite = [&loop] { loop.quit(); };
    QTimer::singleShot(10000, &loop, [&loop] { loop.exit(1); });
    {
        // The inner block ends the view model's life before the results are checked, while the
        // store and the loop it works with are still there.
        ImageProcessingViewModel viewModel;
        viewModel.updateFinalImageData(valuesOfPass(7), store, sourceJpeg());
        ASSERT_TRUE(store.writes.empty()) << "the result must come later, through the event loop";
        ASSERT_EQ(loop.exec(), 0) << "no result within 10 s";
    }
    ASSERT_EQ(store.writes.size(), 1u);
    EXPECT_EQ(store.writes.front(), resultOfPass(7));
    // The application object lives on the main thread, so its thread is the one the write must
    // have come from.
    EXPECT_EQ(store.writingThreads.front(), QCoreApplication::instance()->thread());
}

} // namespace
} // namespace peliko
