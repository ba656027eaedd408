#include "core/ConfigDatas/Config.h"
#include "core/Model/ColorGradientValue.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PolicyHandling.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/Strings.h"
#include "imaging/ImageProcessingViewModel.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PrintLink.h"
#include "link/Task/Ry83PollingTask.h"
#include "tests/imaging/LogCapture.h"
#include "tests/support/TestNames.h"
#include "tests/window/FakePeripheral.h"
#include "tests/window/PrintFlowFixture.h"
#include "window/MainView/ImageSettingsStore.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/PrintBar/PrintBarAlert.h"
#include "window/PrintBar/PrintRun.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using test::TimedExit;
using testing::HasSubstr;
using PrinterStatusTest = test::PrintFlowFixture;

// A file that is missing or cannot be opened gives an empty array, so a comparison of before and
// after also works when nothing has been saved yet. The comparison is of bytes: a rewrite with the
// same content does not show.
QByteArray storedConfiguration() {
    QFile file(ConfigFile::standardPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The configuration file as the next start reads it.
std::unique_ptr<CONFIG> nextStart() {
    // Builds a new object from the file instead of asking CONFIG::App(), so a value that was
    // changed in memory but not written is not mistaken for a saved one.
    return std::make_unique<CONFIG>(std::make_unique<ConfigFile>(ConfigFile::standardPath()));
}

// Counts matches that do not overlap, since the search resumes behind the last match: "aa" occurs
// once in "aaa". The part must not be empty, because the search would then stay at the same place
// for ever.
std::size_t countOccurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Compares whole names, so a longer name that contains the wanted one is not counted. The cast
// turns the signed result of std::count into the unsigned type the expectations compare with.
std::size_t countOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

// What a press of Print ends in once its checks have run.
enum class Outcome { nothing, noPrinterAlert, filmQuestion, notEnoughFilmAlert, printing };

// One row holds the state before the press and the one outcome expected of it. The film count goes
// into the model after the connection; the simulated printer's own count is left alone.
struct PrintCheckCase {
    const char* name;
    bool invalidValueSheet;
    bool printerConnected;
    qint64 filmCount;
    qint64 copies;
    Outcome outcome;
};

// GoogleTest finds this overload through the namespace of its argument and then prints the row's
// name in a failure, instead of the bytes of the struct. It has to stay in the same namespace as
// the type.
void PrintTo(const PrintCheckCase& row, std::ostream* out) { *out << row.name; }

// The rows sit on the edges of the checks. No film and 11 films raise the question, while 10 are
// accepted; 5 films for 6 copies raise the alert, while 6 for 6 print. The first two rows have
// film enough, so nothing but the sheet or the missing printer can stop them. The names become
// test names and must therefore differ.
const PrintCheckCase kPrintChecks[] = {
    {"an invalid-value sheet is up", true, true, 10, 1, Outcome::nothing},
    {"no printer connected", false, false, 10, 1, Outcome::noPrinterAlert},
    {"no film", false, true, 0, 1, Outcome::filmQuestion},
    {"eleven films", false, true, 11, 1, Outcome::filmQuestion},
    {"film below the copies", false, true, 5, 6, Outcome::notEnoughFilmAlert},
    {"film equal to the copies", false, true, 6, 6, Outcome::printing},
    {"ten films for one copy", false, true, 10, 1, Outcome::printing},
};

// The fixture is already a test class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second testing::Test base.
class PrintCheckTest : public PrinterStatusTest, public testing::WithParamInterface<PrintCheckCase> {};

TEST_P(PrintCheckTest, EachCheckStopsThePressWithItsAlertOrThePrintStartsWithTheSettingsSaved) {
    const PrintCheckCase& row = GetParam();
    connectPrinter();
    EventHandler& eventHandler = model_.eventHandler();
    // These three values look like a search in progress. The press has to turn every one of them
    // round, including in the rows where a check stops it.
    eventHandler.setSearch(Strings::stopSearch());
    eventHandler.setSearchFlag(false);
    eventHandler.setOpac(true);
    // Written in every row, with false as well as true, because this static member outlives a
    // single test and would carry a sheet over into the next row.
    EventHandler::showSheet = row.invalidValueSheet;
    // Only the name in the model changes; the simulated printer stays connected. The row therefore
    // shows that the check goes by the displayed device, and it also explains why the stage
    // expected below is still CONNECTED.
    if (!row.printerConnected) {
        model_.connectedDeviceDisplay().setConnectedDeviceName(Strings::noDeviceConnected());
    }
    model_.printerInfo().setFilmCount(row.filmCount);
    model_.imageSettings().setCopyCount(row.copies);
    // Natural and US differ from Rich and Europe, the values Back to default sets, so finding them
    // in the file later shows that the choices made here were saved.
    model_.imageSettings().setSelectedImageQuality(ImageQuality::Natural);
    model_.policyHandling().setSelectedLogCollection(AgreeLogCollection::Disagree);
    model_.policyHandling().setSelectedRegion(Region::US);
    const QByteArray configurationBefore = storedConfiguration();

    pressPrintAndWait();

    // The search stops before any check.
    EXPECT_EQ(eventHandler.search(), Strings::search());
    EXPECT_TRUE(eventHandler.searchFlag());
    EXPECT_FALSE(eventHandler.opac());

    // Two different places show what stopped a press. A missing printer and too little film for
    // the copies appear in the bar's own alert, while the film question goes through the
    // notification handler as a message with OK and Cancel. An open sheet shows neither.
    const bool barAlert = row.outcome == Outcome::noPrinterAlert || row.outcome == Outcome::notEnoughFilmAlert;
    EXPECT_EQ(bar_->showAlert(), barAlert);
    if (barAlert) {
        const QString expected = row.outcome == Outcome::noPrinterAlert ? Strings::noDeviceConnectedAlert()
                                                                        : Strings::filmEnoughAlert();
        EXPECT_EQ(eventHandler.alertText(), expected);
        ASSERT_NE(bar_->alert(), nullptr);
        EXPECT_TRUE(bar_->alert()->isVisible());
        EXPECT_EQ(bar_->alert()->text(), expected);
    }

    NotificationHandler& alerts = model_.notificationHandler();
    const auto question = alerts.messageManager().getMessage(MessageGroup::uiErrorCode);
    EXPECT_EQ(alerts.showUIError(), row.outcome == Outcome::filmQuestion);
    // The assertion stops the test when a question is present or absent against expectation; the
    // block below then runs just for the rows that have one.
    ASSERT_EQ(question.has_value(), row.outcome == Outcome::filmQuestion);
    if (question) {
        EXPECT_EQ(question->content, Strings::filmEnoughOkCancelAlert());
        EXPECT_EQ(question->buttonType, AlertButtonType::okCancel);
    }

    const bool printing = row.outcome == Outcome::printing;
    EXPECT_EQ(model_.printerStatusInstance().spinnerFlag(), printing);
    EXPECT_EQ(alerts.appState().stage(), printing ? AppState::Stage::PRINTING : AppState::Stage::CONNECTED);
    EXPECT_EQ(AppState::shared().stage, alerts.appState().stage());
    if (printing) {
        // Both states are right here: the run moves from handedToLink to transferring with the
        // link's first report, and the test does not depend on whether that has come by now.
        EXPECT_THAT(bar_->printRun().state(),
                    testing::AnyOf(PrintRun::State::handedToLink, PrintRun::State::transferring));
    } else {
        EXPECT_EQ(bar_->printRun().state(), row.outcome == Outcome::filmQuestion ? PrintRun::State::filmQuestion
                                                                                 : PrintRun::State::idle);
    }
    // Gives a print that started by mistake the time to send its first frame, so that a count of 0
    // means something in the rows where a check stopped the press.
    scheduler_.advance(1s);
    EXPECT_EQ(countOf(frameNamesSinceFetch(), "PRINT_IMAGE_DOWNLOAD_START"), printing ? 1u : 0u);
    EXPECT_FALSE(alerts.showBLEError());
    if (!printing) {
        EXPECT_EQ(storedConfiguration(), configurationBefore) << "nothing is saved before the checks pass";
        return;
    }
    const auto saved = nextStart();
    EXPECT_EQ(saved->imageQuality(), ImageQuality::Natural);
    EXPECT_EQ(saved->filmType(), FilmType::VexaFilm);
    EXPECT_EQ(saved->logCollection(), AgreeLogCollection::Disagree);
    EXPECT_EQ(saved->region(), Region::US);
    EXPECT_FALSE(saved->isSaveSettingsChecked());
    // Saving also updates the consent held in memory for analytics, not just the file.
    EXPECT_EQ(DatasForPostHog::shared().selectedLogCollection, rawValue(AgreeLogCollection::Disagree));
}

INSTANTIATE_TEST_SUITE_P(Presses, PrintCheckTest, testing::ValuesIn(kPrintChecks),
                         [](const auto& info) { return test::testName(info.param.name); });

TEST_F(PrinterStatusTest, TheBarAlertClosesWithItsButtonReturnOrTheKeypadEnter) {
    // No printer is connected in this test, so each press ends in the same alert. Pressing again
    // after each close also shows that the run is ready for a new press. A failed ASSERT inside
    // the lambda leaves the lambda, not the whole test.
    const auto pressAndCheck = [this] {
        pressPrintAndWait();
        ASSERT_TRUE(bar_->showAlert());
        ASSERT_TRUE(bar_->alert()->isVisible());
    };
    pressAndCheck();
    QTest::keyClick(bar_->alert(), Qt::Key_Return);
    EXPECT_FALSE(bar_->showAlert());
    EXPECT_FALSE(bar_->alert()->isVisible());

    pressAndCheck();
    QTest::keyClick(bar_->alert(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(bar_->alert()->isVisible());

    pressAndCheck();
    // The alert has to survive this key, as the click on its OK button that follows needs it still
    // open.
    QTest::keyClick(bar_->alert(), Qt::Key_Escape);
    EXPECT_TRUE(bar_->alert()->isVisible()) << "Escape does nothing";
    QTest::mouseClick(bar_->alert()->okButton(), Qt::LeftButton);
    EXPECT_FALSE(bar_->showAlert());
    EXPECT_EQ(bar_->alert()->text(), Strings::noDeviceConnectedAlert());
}

// The count the question was asked for is the one read at the connection:
// after a refill, OK asks the printer and prints on what it says now.
TEST_F(PrinterStatusTest, TheFilmQuestionsOkAsksThePrinterForItsFilmAndPrintsAtOnceAfterARefill) {
    // Set on the simulated printer before the connection, so the model reads 0 from it. The later
    // change to 4 is the refill: the model keeps its 0 until OK has brought a new status reply.
    settings().filmCount = 0;
    connectPrinter();
    pressPrintAndWait();
    NotificationHandler& alerts = model_.notificationHandler();
    const auto question = alerts.messageManager().getMessage(MessageGroup::uiErrorCode);
    ASSERT_TRUE(question);
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::filmQuestion);

    settings().filmCount = 4;
    question->okAction();
    EXPECT_FALSE(alerts.showUIError()) << "the question goes down at once";
    EXPECT_FALSE(alerts.messageManager().getMessage(MessageGroup::uiErrorCode));
    // Time enough for the status request, its reply and the first frame of the print, all without
    // another press of Print.
    scheduler_.advance(500ms);
    EXPECT_EQ(model_.printerInfo().filmCount(), 4);
    EXPECT_FALSE(alerts.showUIError()) << "no second question";
    EXPECT_TRUE(model_.printerStatusInstance().spinnerFlag());
    EXPECT_EQ(alerts.appState().stage(), AppState::Stage::PRINTING);
    EXPECT_EQ(countOf(frameNamesSinceFetch(), "PRINT_IMAGE_DOWNLOAD_START"), 1u);
}

// The same path without a refill: the status reply brings 0 again, the film check is run on it and
// raises a new question. The run ends where it was before OK, and nothing has been sent.
TEST_F(PrinterStatusTest, TheFilmQuestionsOkAsksAgainWhileThePrinterStillHasNoFilm) {
    settings().filmCount = 0;
    connectPrinter();
    pressPrintAndWait();
    model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode)->okAction();
    scheduler_.advance(500ms);
    EXPECT_TRUE(model_.notificationHandler().showUIError());
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::filmQuestion);
    EXPECT_EQ(countOf(frameNamesSinceFetch(), "PRINT_IMAGE_DOWNLOAD_START"), 0u);
}

// The poll keeps the printer awake under the question. OK's status request
// waits for the poll's request on the air, goes out at its answer, and the
// poll asks nothing until the status request's own reply has come.
TEST_F(PrinterStatusTest, TheIdlePollGoesOnUnderTheFilmQuestionAndTheStatusRequestTakesItsTurnBetweenItsRequests) {
    // The printer has 3 films while the model is told 0. The 0 raises the question; OK then reads
    // the real 3, which is within the accepted range but too few for 5 copies, so the run ends
    // with the alert in the bar and not with a second question.
    settings().filmCount = 3;
    connectPrinter();
    model_.printerInfo().setFilmCount(0);
    model_.imageSettings().setCopyCount(5);
    pressPrintAndWait();
    ASSERT_EQ(bar_->printRun().state(), PrintRun::State::filmQuestion);
    // Taken with the question already open, so any increase comes from polling that went on
    // beneath it.
    const std::size_t extensions = printer_.model().sleepExtensions();
    scheduler_.advance(5s);
    EXPECT_GT(printer_.model().sleepExtensions(), extensions) << "the printer is kept awake";

    // A slow reply makes the order of the requests visible. With the battery request at time t, OK
    // is pressed at t + 50 ms, the status request goes out at t + 300 ms with the battery's reply,
    // and its own reply comes at t + 600 ms, the earliest moment for the next poll.
    printer_.setReplyDelay(300ms);
    const auto question = model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode);
    ASSERT_TRUE(question);
    // From the poll's next battery request on, with OK while it awaits its answer.
    std::vector<std::pair<Scheduler::Duration, std::string>> requests;
    // Hands every entry to dialogue_ before filtering, so the fixture's record also gets the
    // replies and the requests that this test skips.
    printer_.setTranscriptListener([&](const simulator::TranscriptEntry& entry) {
        dialogue_.addFrame(entry);
        if (entry.kind != simulator::TranscriptEntry::Kind::request) {
            return;
        }
        const std::string name = test::frameName(entry.bytes);
        // Skips what is left of a polling round already under way, so that the first recorded
        // request is the battery request from which the times are measured.
        if (requests.empty() && name != "SUPPORT_FUNCTION_INFO 1") {
            return;
        }
        requests.emplace_back(scheduler_.elapsed(), name);
        // Runs for the first recorded request alone, so OK is pressed once. It is scheduled rather
        // than called here, to land while the reply is still 250 ms away.
        if (requests.size() == 1) {
            scheduler_.schedule(50ms, [&question] { question->okAction(); });
        }
    });
    scheduler_.advance(5s);
    // Has to stop the test if requests are missing, because the lines below index the first three
    // entries.
    ASSERT_GE(requests.size(), 3u);
    const Scheduler::Duration battery = requests[0].first;
    EXPECT_EQ(requests[1], std::make_pair(battery + 300ms, std::string("SUPPORT_FUNCTION_INFO 2")))
        << "the status request at the poll's answer";
    EXPECT_GE(requests[2].first, battery + 600ms) << "nothing before the status request's reply";
    EXPECT_EQ(requests[2].second, "SUPPORT_FUNCTION_INFO 1") << "the poll's next round";
    EXPECT_EQ(model_.eventHandler().alertText(), Strings::filmEnoughAlert()) << "3 films for 5 copies";
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::idle);
    EXPECT_TRUE(service_.ry83PollingTask->isPolling());
}

TEST_F(PrinterStatusTest, TheFilmQuestionsOkDoesNothingOnceThePrinterHasGone) {
    connectPrinter();
    model_.printerInfo().setFilmCount(0);
    pressPrintAndWait();
    // This is a copy of the message, so its actions can still be called after the handler has
    // dropped it. That is how the test plays a press of OK that arrives too late.
    const auto question = model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode);
    ASSERT_TRUE(question);
    service_.disconnectDevice(central().connectedDevice, true);
    scheduler_.advance(1s);
    EXPECT_FALSE(model_.notificationHandler().showUIError()) << "the question goes with the printer";
    EXPECT_FALSE(model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode));
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::idle);

    // With 4 films in the model, a late OK would find enough for the single copy. If the run still
    // does nothing, the reason is the lost printer and not the film count.
    model_.printerInfo().setFilmCount(4);
    question->okAction();
    scheduler_.advance(1s);
    EXPECT_FALSE(model_.printerStatusInstance().spinnerFlag());
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::idle);
    EXPECT_FALSE(model_.notificationHandler().showUIError());
    EXPECT_TRUE(exit_.exits.empty());
}

class FilmQuestionCancelTest : public PrinterStatusTest, public testing::WithParamInterface<bool> {};

TEST_P(FilmQuestionCancelTest, LogsTheFailureSendsB2OnlyWithConsentAndEndsAsFailedTwoSecondsLater) {
    const bool consent = GetParam();
    const LogCapture log;
    connectPrinter();
    // Eleven films raise the same question as none, and Cancel reports both alike: the log and the
    // event say B2, although the film count is not zero.
    model_.printerInfo().setFilmCount(11);
    // Written straight into the shared analytics data, which decides whether the event is sent.
    // The log line does not depend on it and is expected in both variants.
    DatasForPostHog::shared().selectedLogCollection =
        rawValue(consent ? AgreeLogCollection::Agree : AgreeLogCollection::Disagree);
    pressPrintAndWait();
    const auto question = model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode);
    ASSERT_TRUE(question);
    // The start of the two seconds. The exit is expected at exactly this time plus 2 s, not merely
    // some time later.
    const auto pressedAt = scheduler_.elapsed();
    question->cancelAction();
    EXPECT_FALSE(model_.notificationHandler().showUIError()) << "the question goes down at once";
    EXPECT_FALSE(model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode));
    // A press that reached the question before it went changes nothing.
    question->cancelAction();
    question->okAction();

    EXPECT_EQ(countOccurrences(log.entries(), "COMMUNICATION LOG : PRINT FAILURE DUETO B2, NO FILM\n"), 1u);
    EXPECT_EQ(events(), consent ? std::vector<std::string>{"print_failure B2 QZ731-70420815"}
                                : std::vector<std::string>{});
    // Runs one second past the expected exit. The list must hold that single exit, so neither the
    // second Cancel nor the late OK may have scheduled another.
    scheduler_.advance(3s);
    EXPECT_EQ(exit_.exits, (std::vector<TimedExit::Exit>{{255, pressedAt + 2s}}));
}

INSTANTIATE_TEST_SUITE_P(Consent, FilmQuestionCancelTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "WithConsent" : "WithoutConsent"; });

// A null finalImage means that the fixture's image stays in place. Null is not the same as empty
// here: QByteArray() is null, whereas an empty but non-null array would be set as the image.
struct StartFailureCase {
    const char* name;
    const char* printerModel;
    QByteArray finalImage;
};

void PrintTo(const StartFailureCase& row, std::ostream* out) { *out << row.name; }

class PrintStartFailureTest : public PrinterStatusTest, public testing::WithParamInterface<StartFailureCase> {};

// A print that cannot start gives the window back with the alert whose only
// button ends the process as failed.
TEST_P(PrintStartFailureTest, TheBusyIndicatorGoesOffWithOneLogLineAndTheUnknownErrorAlertEndsWith255) {
    const StartFailureCase& row = GetParam();
    // Has to be set before the connection, in which the printer makes itself known to the link. In
    // the XR-9 row the image is good and the refusal comes from the printer service.
    settings().modelNumber = row.printerModel;
    connectPrinter();
    const LogCapture log;
    if (!row.finalImage.isNull()) {
        model_.imageSettings().setFinalImageData(row.finalImage);
    }
    pressPrintAndWait();

    EXPECT_FALSE(model_.printerStatusInstance().spinnerFlag());
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::failed);
    const std::string entries = log.entries();
    // The newline in front ties the text to the start of a log line. The count that follows shows
    // that the failure is logged once, not again at each level it passes through.
    EXPECT_THAT(entries, HasSubstr("\nCOMMUNICATION LOG : PRINT FAILURE, THE PRINT DID NOT START: "));
    EXPECT_EQ(countOccurrences(entries, "COMMUNICATION LOG"), 1u) << entries;
    NotificationHandler& alerts = model_.notificationHandler();
    ASSERT_TRUE(alerts.showBLEError());
    const auto alert = alerts.messageManager().getMessage(MessageGroup::bleErrorCode);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->content, Strings::unknownError());
    // The alert alone does not end the process, even after a second. Its answer does so at once,
    // without time moving on, unlike Cancel in the film question, which waits two seconds.
    scheduler_.advance(1s);
    EXPECT_EQ(countOf(frameNamesSinceFetch(), "PRINT_IMAGE_DOWNLOAD_START"), 0u);
    EXPECT_TRUE(exit_.exits.empty());
    alert->cancelAction();
    EXPECT_EQ(exit_.statuses(), std::vector<int>{255});
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PrintStartFailureTest,
    testing::Values(StartFailureCase{"the image cannot be rotated and cropped", "QZ731", QByteArray("no image")},
                    StartFailureCase{"the printer service refuses the image", "XR-9", QByteArray()}),
    [](const auto& info) { return test::testName(info.param.name); });

// The presses come at 0, 500 ms and 1 s and so meet the same run at different points. Four seconds
// after the first one there is still a single start frame, and the run has not gone back to idle
// in between.
TEST_F(PrinterStatusTest, OnePrintRunAtATimeFurtherPressesDoNothing) {
    connectPrinter();
    pressPrint();
    scheduler_.advance(500ms);
    pressPrint();
    scheduler_.advance(500ms);
    EXPECT_TRUE(model_.printerStatusInstance().spinnerFlag());
    pressPrint();
    scheduler_.advance(3s);
    EXPECT_EQ(countOf(frameNamesSinceFetch(), "PRINT_IMAGE_DOWNLOAD_START"), 1u);
    EXPECT_FALSE(model_.notificationHandler().showBLEError()) << "no second print was refused";
    EXPECT_NE(bar_->printRun().state(), PrintRun::State::idle);
}

TEST_F(PrinterStatusTest, APrintWaitsForAColourPassStillRunningAndSendsItsImage) {
    connectPrinter();
    ImageProcessingViewModel& passes = model_.viewModel();
    QSignalSpy settled(&passes, &ImageProcessingViewModel::passesSettled);
    // Queued as the checks begin, the pass cannot be stored before they end:
    // its result comes back through the event loop.
    QObject::connect(&bar_->printRun(), &PrintRun::stateChanged, [&](PrintRun::State state) {
        if (state == PrintRun::State::checking) {
            // A single correction other than zero is enough to make the result differ from
            // jobImage(), which is how the test later recognises that the new image was stored.
            passes.updateFinalImageData({0, 0, 0, 0, 0, 50}, ImageSettingsStore::of(model_.imageSettings()),
                                        jobImage());
        }
    });
    pressPrintAndWait();
    EXPECT_TRUE(model_.printerStatusInstance().spinnerFlag());
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::waitingToSend);
    EXPECT_EQ(service_.task(), nullptr) << "nothing is sent before the newest correction";

    // Waits in real time, up to 60 seconds, for the pass to come back through the event loop. The
    // scheduler does not move meanwhile, so the run's own wait bound is not used up however slow
    // the machine is.
    ASSERT_TRUE(settled.wait(60'000));
    EXPECT_NE(model_.imageSettings().finalImageData(), jobImage());
    // Runs what is due now without moving the time: the send follows as soon as the pass has
    // settled.
    scheduler_.runDue();
    EXPECT_NE(service_.task(), nullptr);
    scheduler_.advance(10s);
    EXPECT_EQ(printer_.model().receivedImages().size(), 1u);
}

// A task of the link that outlasts the bound gives the print up with the
// alert whose answer ends the process as failed, rather than a greyed window:
// before the print is sent, and before the film question's status request.
class WaitBoundTest : public PrinterStatusTest, public testing::WithParamInterface<bool> {};

TEST_P(WaitBoundTest, AWaitLongerThanTheBoundForATaskOfTheLinkEndsInTheUnknownErrorAlert) {
    const bool afterTheFilmQuestion = GetParam();
    // Together with busyOnce() and the status request made before the press, this keeps a task on
    // the link for longer than the bound. The run then has something to wait for that does not end
    // in time.
    settings().printSeconds = 120;
    connectPrinter();
    printer_.model().busyOnce();
    service_.getPrinterInfo();
    if (afterTheFilmQuestion) {
        model_.printerInfo().setFilmCount(0);
    }
    pressPrintAndWait();
    if (afterTheFilmQuestion) {
        model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode)->okAction();
    }
    const PrintRun::State waiting = afterTheFilmQuestion ? PrintRun::State::waitingToAsk : PrintRun::State::waitingToSend;
    EXPECT_EQ(bar_->printRun().state(), waiting);
    // The bound is a number of seconds, so it is turned into whole milliseconds by rounding. The
    // test stops 1 ms short of it, where the run must still be waiting, and then takes the last
    // millisecond, which must end it.
    scheduler_.advance(std::chrono::milliseconds(std::lround(PrintRun::kWaitBound * 1000)) - 1ms);
    EXPECT_EQ(bar_->printRun().state(), waiting);
    EXPECT_FALSE(model_.notificationHandler().showBLEError());
    scheduler_.advance(1ms);
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::failed);
    const auto alert = model_.notificationHandler().messageManager().getMessage(MessageGroup::bleErrorCode);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->content, Strings::unknownError());
    EXPECT_EQ(countOf(frameNamesSinceFetch(), "PRINT_IMAGE_DOWNLOAD_START"), 0u);
    alert->cancelAction();
    EXPECT_EQ(exit_.statuses(), std::vector<int>{255});
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitBoundTest, testing::Bool(), [](const auto& info) {
    return info.param ? "ForTheStatusRequest" : "ForTheSend";
});

// A printer link in the print run's place: it takes the print and then tells
// nothing of it, or it finds its printer gone and refuses what is asked.
class StandInPrintLink final : public PrintLink {
public:
    // Keeps a reference, so the scheduler has to outlive the link.
    explicit StandInPrintLink(Scheduler& scheduler) : scheduler_(scheduler) {}

    bool isConnected() override { return !refusal; }
    void stopScanning() override {}
    void stopRy83Polling() override {}
    void getPrinterInfo(StatusRead) override { refuseWhenGone(); }
    // The action runs at the scheduler's next turn, not inside this call. A test can therefore set
    // the refusal after the run has begun to wait and before its request goes out. It also runs
    // when the printer is gone; the request inside it is what then throws.
    void whenLinkFree(std::function<void()> action) override {
        scheduler_.schedule(Scheduler::Duration::zero(), std::move(action));
    }
    bool sendPreparedPrintImage(const PreparedPrintImage&, PICTURE_OPTION) override {
        // Throws before the count goes up, so a refused print is not counted as taken.
        refuseWhenGone();
        ++printsTaken;
        return true;
    }
    void sendPrintImage(const Image&, double, PICTURE_OPTION, bool) override {
        refuseWhenGone();
        ++printsTaken;
    }

    // What the link throws once its printer has gone.
    std::optional<PelikoError> refusal;
    int printsTaken = 0;

private:
    // One value controls the whole loss: while refusal is set, isConnected() is false and the
    // status request and both ways of sending throw this error.
    void refuseWhenGone() const {
        if (refusal) {
            throw *refusal;
        }
    }

    Scheduler& scheduler_;
};

// Once the print is with the link, each report of the link starts the bound
// again; a link that tells nothing for the whole bound leaves no greyed
// window, but the alert whose answer ends the process as failed.
TEST_F(PrinterStatusTest, APrintTheLinkTellsNothingOfForTheBoundEndsInTheUnknownErrorAlert) {
    connectPrinter();
    const LogCapture log;
    // Declared before the run that uses it, so it is destroyed after it.
    StandInPrintLink link(scheduler_);
    PrintRun run(model_, link, analytics_);
    run.pressPrint();
    scheduler_.advance(1s);
    ASSERT_EQ(run.state(), PrintRun::State::handedToLink);
    EXPECT_EQ(link.printsTaken, 1);

    const auto bound = std::chrono::milliseconds(std::lround(PrintRun::kWaitBound * 1000));
    // Together with the second already passed, this brings the test to one bound after the press,
    // which is still less than one bound after the handover. The report that follows comes just in
    // time.
    scheduler_.advance(bound - 1s);
    emit reports_->taskRunning(&service_, 10, PelikoTask::IMAGE_TRANSFER);
    EXPECT_EQ(run.state(), PrintRun::State::transferring);
    scheduler_.advance(bound - 1s);
    // This error does not fail the run: it counts as a report that the printer is still at work
    // and starts the bound again. Failure is thus due one whole bound from here, which is three
    // bounds less one second after the press.
    emit reports_->taskError(&service_, PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::NOW_PRINTING_ERROR,
                                                    supplementaryErrorrResult::UNKNOWN),
                             PelikoTask::IMAGE_TRANSFER, false);
    scheduler_.advance(bound - 1ms);
    EXPECT_EQ(run.state(), PrintRun::State::transferring);
    EXPECT_FALSE(model_.notificationHandler().showBLEError());
    scheduler_.advance(1ms);
    EXPECT_EQ(run.state(), PrintRun::State::failed);
    EXPECT_FALSE(model_.printerStatusInstance().spinnerFlag());
    EXPECT_EQ(countOccurrences(log.entries(), "PRINT FAILURE, THE PRINTER LINK REPORTED NOTHING OF THE PRINT"), 1u);
    const auto alert = model_.notificationHandler().messageManager().getMessage(MessageGroup::bleErrorCode);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->content, Strings::unknownError());
    EXPECT_TRUE(exit_.exits.empty());
    alert->cancelAction();
    EXPECT_EQ(exit_.statuses(), std::vector<int>{255});
}

// A printer found gone the moment the status request or the print is to go
// out is the printer gone, as when its loss is reported first: back at idle
// under the question, and the printer-off alert for the print, whose answer
// ends the process as failed; never the unknown-error alert of a print that
// could not start.
TEST_F(PrinterStatusTest, APrinterFoundGoneAtTheStatusRequestBringsTheRunBackToIdle) {
    connectPrinter();
    model_.printerInfo().setFilmCount(0);
    StandInPrintLink link(scheduler_);
    PrintRun run(model_, link, analytics_);
    run.pressPrint();
    scheduler_.advance(1s);
    ASSERT_EQ(run.state(), PrintRun::State::filmQuestion);
    model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode)->okAction();
    ASSERT_EQ(run.state(), PrintRun::State::waitingToAsk);
    // Set between OK and the scheduler's next turn, so the run already waits to ask and meets the
    // error when its status request goes out.
    link.refusal = PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    scheduler_.runDue();
    EXPECT_EQ(run.state(), PrintRun::State::idle);
    EXPECT_FALSE(model_.notificationHandler().showBLEError());
    // A whole further bound passes without an exit, which shows that the wait ended with the
    // return to idle and does not fail the run later.
    scheduler_.advance(std::chrono::milliseconds(std::lround(PrintRun::kWaitBound * 1000)));
    EXPECT_TRUE(exit_.exits.empty());
}

TEST_F(PrinterStatusTest, APrinterFoundGoneAtThePrintIsToldByItsLossAsWhenTheLossComesFirst) {
    connectPrinter();
    StandInPrintLink link(scheduler_);
    // The link has lost its printer before the press, yet the run gets as far as the handover,
    // because the model still shows a connected printer and the checks go by that.
    link.refusal = PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    PrintRun run(model_, link, analytics_);
    run.pressPrint();
    scheduler_.advance(1s);
    // The refused send is not taken as a failure of its own. The run stays here until the loss is
    // reported, and that report then brings the alert, the event and the failed state.
    EXPECT_EQ(run.state(), PrintRun::State::handedToLink);
    EXPECT_FALSE(model_.notificationHandler().showBLEError()) << "not the alert of a print that could not start";

    emit reports_->didDisconnectDevice(&service_, PrinterInfo::peripheralDevice,
                                       PelikoError(PelikoErrorCode::CONNECTION_LOSE, PelikoResult::UNKNOWN,
                                                   supplementaryErrorrResult::PRINTER_OFF_UNEXPECTEDLY));
    EXPECT_EQ(run.state(), PrintRun::State::failed);
    EXPECT_FALSE(model_.notificationHandler().showBLEError());
    const auto alert = model_.notificationHandler().messageManager().getMessage(MessageGroup::information);
    ASSERT_TRUE(alert);
    // Compares just the beginning, as the alert may carry more text after it.
    EXPECT_TRUE(alert->content.startsWith(Strings::deviceOFFAlert()));
    EXPECT_EQ(events(), std::vector<std::string>{"print_failure DE005 QZ731-70420815"});
    alert->cancelAction();
    EXPECT_EQ(exit_.statuses(), std::vector<int>{255});
}

// A pass queued before the reset is outdated by it: the print goes at once,
// with the image without corrections, instead of waiting for the old one.
TEST_F(PrinterStatusTest, BackToDefaultOutdatesAColourPassStillRunningSoPrintSendsTheImageWithoutCorrections) {
    connectPrinter();
    model_.colorGradientValues().setSaturationValue(50);
    model_.viewModel().updateFinalImageData({0, 0, 0, 0, 0, 50}, ImageSettingsStore::of(model_.imageSettings()),
                                            jobImage());
    // Has to come after the pass was queued and before the press. The reset makes the queued pass
    // count no more, so the run does not stop at waitingToSend as it does for a pass that is still
    // wanted.
    QTest::mouseClick(bar_->backToDefaultButton(), Qt::LeftButton);
    pressPrintAndWait();
    EXPECT_THAT(bar_->printRun().state(),
                testing::AnyOf(PrintRun::State::handedToLink, PrintRun::State::transferring));
    EXPECT_EQ(model_.imageSettings().finalImageData(), jobImage());
    EXPECT_NE(service_.task(), nullptr);
}

TEST_F(PrinterStatusTest, BackToDefaultPutsTheSettingsBackOnScreenOnlyAndApplyThenSavesThem) {
    connectPrinter();
    service_.startScanning();
    ImageSettings& image = model_.imageSettings();
    image.setSelectedImageQuality(ImageQuality::Natural);
    // Not an image, merely a value that differs from jobImage(). This test prints nothing, so it
    // is not decoded.
    image.setFinalImageData("corrected");
    image.setCopyCount(3);
    ColorGradientValue& colors = model_.colorGradientValues();
    // The six setters have the same signature, so a list of member pointers can give each
    // correction the same value other than zero.
    for (const auto set : {&ColorGradientValue::setValueCR, &ColorGradientValue::setValueMG,
                           &ColorGradientValue::setValueYB, &ColorGradientValue::setBrightnessValue,
                           &ColorGradientValue::setContrastValue, &ColorGradientValue::setSaturationValue}) {
        (colors.*set)(9);
    }
    colors.setSaveSettings(true);
    model_.setSelectedDevice(central().connectedDevice);
    model_.policyHandling().setSelectedLogCollection(AgreeLogCollection::Disagree);
    model_.policyHandling().setSelectedRegion(Region::Chinese);
    DeviceList& devices = model_.connectedDeviceDisplay();
    // The connected printer is the first entry. The second one, added next, was merely scanned, so
    // the reset has to remove it and keep the first.
    const DeviceList::Peripheral printer = devices.scannedBLEDevices().front();
    devices.appendScannedBLEDevice(test::FakePeripheral::make("PELIKO-P-A3-0002"));
    model_.eventHandler().setSearch(Strings::stopSearch());
    model_.eventHandler().setSearchFlag(false);
    model_.eventHandler().setOpac(true);
    // Taken after all the changes above, directly before the click, so a difference later could
    // come only from the reset.
    const QByteArray configurationBefore = storedConfiguration();

    QTest::mouseClick(bar_->backToDefaultButton(), Qt::LeftButton);

    EXPECT_EQ(image.selectedImageQuality(), ImageQuality::Rich);
    EXPECT_EQ(image.finalImageData(), jobImage());
    EXPECT_EQ(image.copyCount(), 1);
    EXPECT_EQ(std::vector<qint64>({colors.valueCR(), colors.valueMG(), colors.valueYB(), colors.brightnessValue(),
                                   colors.contrastValue(), colors.saturationValue()}),
              std::vector<qint64>(6, 0));
    EXPECT_FALSE(colors.saveSettings());
    EXPECT_EQ(model_.selectedDevice(), nullptr);
    EXPECT_EQ(model_.policyHandling().selectedLogCollection(), AgreeLogCollection::Disagree)
        << "the consent changes only by the person's own choice";
    EXPECT_EQ(model_.policyHandling().selectedRegion(), Region::Europe);
    EXPECT_EQ(devices.scannedBLEDevices(), std::vector<DeviceList::Peripheral>{printer}) << "only connected printers";
    EXPECT_FALSE(service_.isScanning());
    EXPECT_EQ(model_.eventHandler().search(), Strings::search());
    EXPECT_TRUE(model_.eventHandler().searchFlag());
    EXPECT_FALSE(model_.eventHandler().opac());
    // The reset is on screen alone: closing the program now would keep the old settings. Apply,
    // clicked next, is what writes them.
    EXPECT_EQ(storedConfiguration(), configurationBefore);

    QTest::mouseClick(bar_->applyButton(), Qt::LeftButton);
    const auto saved = nextStart();
    EXPECT_EQ(saved->imageQuality(), ImageQuality::Rich);
    EXPECT_EQ(saved->logCollection(), AgreeLogCollection::Disagree);
    EXPECT_EQ(saved->region(), Region::Europe);
    EXPECT_FALSE(saved->isSaveSettingsChecked());
}

class ApplyCorrectionsTest : public PrinterStatusTest, public testing::WithParamInterface<bool> {};

TEST_P(ApplyCorrectionsTest, TheSixCorrectionsAreSavedOnlyWithSaveSettings) {
    const bool saveSettings = GetParam();
    CONFIG& config = CONFIG::App();
    // Puts 7 into the file for all six corrections. Without Save settings these must still be
    // there after Apply, which shows that the old values are kept and not replaced by zeros.
    for (const char* key :
         {"cyanValue", "magentaValue", "yellowValue", "brightnessValue", "contrastValue", "saturationValue"}) {
        config.configDict().setInteger(key, 7);
    }
    // Needed because nextStart() reads the file: without it the sevens would exist in memory only.
    config.writeConfigDict();
    ColorGradientValue& colors = model_.colorGradientValues();
    // Six different values with mixed signs, so a swapped pair, a lost sign or a value stored
    // under another key shows up in the comparison.
    colors.setValueCR(-11);
    colors.setValueMG(12);
    colors.setValueYB(-13);
    colors.setBrightnessValue(14);
    colors.setContrastValue(-15);
    colors.setSaturationValue(16);
    colors.setSaveSettings(saveSettings);
    model_.policyHandling().setSelectedLogCollection(AgreeLogCollection::Disagree);

    QTest::mouseClick(bar_->applyButton(), Qt::LeftButton);

    const auto saved = nextStart();
    EXPECT_EQ(saved->isSaveSettingsChecked(), saveSettings);
    const std::vector<std::int64_t> stored = {saved->cyanValue(),       saved->magentaValue(),
                                              saved->yellowValue(),     saved->brightnessValue(),
                                              saved->contrastValue(),   saved->saturationValue()};
    // The round brackets matter: (6, 7) makes six elements of value 7, whereas braces would make
    // the two elements 6 and 7.
    const std::vector<std::int64_t> expected =
        saveSettings ? std::vector<std::int64_t>{-11, 12, -13, 14, -15, 16} : std::vector<std::int64_t>(6, 7);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(DatasForPostHog::shared().selectedLogCollection, rawValue(AgreeLogCollection::Disagree))
        << "the analytics consent follows the choice just saved";
}

INSTANTIATE_TEST_SUITE_P(SaveSettings, ApplyCorrectionsTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

TEST_F(PrinterStatusTest, CancelStopsTheScanAndEndsTheProcessNormally) {
    service_.startScanning();
    // Lets the scan really begin before Cancel, so that isScanning() turning false is a change
    // made by the button. The exit status is 0 here, against 255 after a failed print.
    scheduler_.runDue();
    ASSERT_TRUE(service_.isScanning());
    QTest::mouseClick(bar_->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(service_.isScanning());
    EXPECT_EQ(exit_.statuses(), std::vector<int>{0});
}

TEST_F(PrinterStatusTest, TheRowsShowTheStatusAndVersionAsPlainTextAndTheFourButtons) {
    std::vector<QString> texts;
    for (const QLabel* label : bar_->findChildren<QLabel*>()) {
        // Plain text has to be set explicitly, since a QLabel by default detects markup by itself
        // and would show a status such as the one below in bold, without its tags.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        texts.push_back(label->text());
    }
    EXPECT_THAT(texts, testing::IsSupersetOf({Strings::printerconnectionStatus(), QStringLiteral(":"),
                                              Strings::aboutVersion() + CONFIG::App().buildVersion()}));
    model_.printerStatusInstance().setPrinterStatusDisplay(QStringLiteral("<b>PELIKO</b>"));
    texts.clear();
    // Reads the labels afresh after the change. text() returns the string as it was set, so it is
    // the format check above that shows the tags appear as characters.
    for (const QLabel* label : bar_->findChildren<QLabel*>()) {
        texts.push_back(label->text());
    }
    EXPECT_THAT(texts, testing::Contains(QStringLiteral("<b>PELIKO</b>")));
    EXPECT_EQ(bar_->backToDefaultButton()->text(), Strings::backToDefaultSettings());
    EXPECT_EQ(bar_->printButton()->text(), Strings::print());
    EXPECT_EQ(bar_->cancelButton()->text(), Strings::cancel());
    EXPECT_EQ(bar_->applyButton()->text(), Strings::apply());
}

} // namespace
} // namespace peliko
