/*
 * Runs the service against a simulated printer and radio on a virtual clock and checks what it
 * reports and when. The tests act on the service, printer or adapter, then let the scheduler run:
 * runDue() handles what is due without moving the time, and advance() moves it. Frames and reports
 * collect in one dialogue, which take() hands over and reportsOf() strips of frames. The cases
 * cover the delegate, work waiting for a free link, session restore, firmware availability and the
 * Bluetooth permission.
 */
#include "link/Service/BTConnectionService.h"
#include "link/Task/PowerOnOffLedSettingsTask.h"
#include "tests/link/PrinterServiceFixture.h"

#include <QSettings>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::ElementsAre;
using testing::IsEmpty;

// A receiver that handles the end of a task and nothing else.
class EndsOnly final : public PelikoServiceDelegate {
public:
    explicit EndsOnly(const PelikoService& expected) : expected_(expected) {}

    void pelikoServiceDidEnd(PelikoService& service, PelikoTask didEnd) override {
        // The name alone is recorded when the report comes from the expected service; any other
        // sender is marked, so the comparison of names also checks who sent them.
        ends.push_back(std::string(test::nameOf(didEnd)) + (&service == &expected_ ? "" : " (another service)"));
    }

    std::vector<std::string> ends;

private:
    // Held by reference for its address only, so the service must outlive this receiver.
    const PelikoService& expected_;
};

using PelikoServiceTest = test::PrinterServiceFixture;

// The reports in the dialogue, without the frames.
Lines reportsOf(const Lines& dialogue) {
    Lines reports;
    for (const std::string& line : dialogue) {
        // A frame's line has an arrow for its direction between blanks; a line without either
        // arrow is a report.
        if (line.find(" -> ") == std::string::npos && line.find(" <- ") == std::string::npos) {
            reports.push_back(line);
        }
    }
    return reports;
}

TEST_F(PelikoServiceTest, AReceiverOfEndsOnlyGetsTheEndOfEveryTaskAndOfEveryMatchingStatusReply) {
    const auto receiver = std::make_shared<EndsOnly>(service_);
    // This takes the place of the fixture's own delegate, which is why the dialogue should hold
    // nothing but frames afterwards.
    service_.delegate = receiver;
    connect();
    service_.getAdditionalInfo();
    scheduler_.runDue();
    service_.runTask(std::make_shared<PowerOnOffLedSettingsTask>(service_, [](std::uint8_t) {}));
    scheduler_.runDue();
    service_.startRy83Polling(1.0, true);
    scheduler_.advance(1100ms);
    EXPECT_THAT(receiver->ends, ElementsAre("INFO", "INFO", "INFO", "PRINTER_INFO_ADITIONAL", "POWER_ONOFF_LED_SETTING",
                                            "INFO", "INFO"))
        << "the battery and status replies of the fetch, its end, the two tasks, the poll's two replies";
    EXPECT_THAT(take(), testing::Each(testing::AnyOf(testing::HasSubstr(" -> "), testing::HasSubstr(" <- "))))
        << "no other receiver heard anything";
}

TEST_F(PelikoServiceTest, WithoutADelegateReportsAreDropped) {
    // Cleared before connecting, so that the whole connection and fetch run with nobody to report
    // to.
    service_.delegate = nullptr;
    connect();
    scheduler_.advance(1s);
    EXPECT_THAT(reportsOf(take()), IsEmpty());
    // The fetch still finishes; it does not depend on a delegate.
    EXPECT_TRUE(central().isSupportInfoFetched);
}

TEST_F(PelikoServiceTest, HandsTheCentralsReportsToTheDelegateWithItselfFirst) {
    // The printer can be found by a scan but leaves the connection request unanswered, so the
    // attempt has to run out of time.
    printer_.setAnswersConnections(false);
    service_.startScanning();
    scheduler_.runDue();
    service_.connectDevice(service_.devices().front());
    // The clock is still at 0 when the connection is asked for, and the failure is reported at
    // 16000 ms, just within this step.
    scheduler_.advance(16s);
    EXPECT_THAT(take(), ElementsAre("0 ms didStart false (1010, F3, E0001)", "0 ms didStart true", "0 ms didStart true",
                                    "0 ms didFound PELIKO-P-A3-0001",
                                    "16000 ms didFailToConnect PELIKO-P-A3-0001 (1010, F3, E0001)"))
        << "the scan was asked for before the radio told that Bluetooth is on, and starts when it does";

    printer_.setAnswersConnections(true);
    service_.connectDevice(service_.devices().front());
    // The clock goes from 16000 to 17100 ms: the connection is reported at 17000 and the device's
    // details at 17100.
    scheduler_.advance(1100ms);
    server_.drop(printer_, "out of range");
    // runDue() leaves the time alone, so the loss and the power-off below both carry 17100 ms.
    scheduler_.runDue();
    server_.setAdapterState(CentralState::poweredOff);
    scheduler_.runDue();
    EXPECT_THAT(reportsOf(take()),
                ElementsAre("17000 ms didConnect PELIKO-P-A3-0001", "17000 ms didEnd INFO", "17000 ms didEnd INFO",
                            "17000 ms didEnd INFO", "17100 ms didFetchConnectedDeviceDetails PELIKO-P-A3-0001",
                            // After a manual attempt that ran out of time, a loss is no longer unexpected.
                            "17100 ms didDisconnectDevice PELIKO-P-A3-0001 (1003, F3, E0001)",
                            "17100 ms didChangeBluetoothState POWER_OFF (1003, F3, DE004)"));
}

// A request written while the link is free is the only one the printer answers.
TEST_F(PelikoServiceTest, RunsWhatWaitsForAFreeLinkOnceItsTaskHasEndedAndEveryAnswerCame) {
    connectAndFetch();
    // Set after the fetch, so the delay applies to the replies counted below.
    printer_.setReplyDelay(100ms);
    int runs = 0;
    service_.whenLinkFree([&runs] { ++runs; });
    EXPECT_EQ(runs, 0) << "never inside the call";
    scheduler_.runDue();
    EXPECT_EQ(runs, 1) << "at the next turn when the link is free";

    service_.getAdditionalInfo();
    // This time the work is handed over while a task holds the link, so it has to wait for the
    // task and its replies.
    service_.whenLinkFree([&runs] { ++runs; });
    // Two replies of 100 ms each end at 200 ms, so this stops one millisecond before the second.
    scheduler_.advance(199ms);
    EXPECT_FALSE(service_.isLinkFree()) << "the task asks twice, 100 ms apart";
    EXPECT_EQ(runs, 1);
    scheduler_.advance(1ms);
    EXPECT_TRUE(service_.isLinkFree());
    EXPECT_EQ(runs, 2);
    scheduler_.advance(5s);
    EXPECT_EQ(runs, 2) << "once";
}

TEST_F(PelikoServiceTest, RestoresASessionOnlyForARememberedPrinter) {
    // No printer has been connected yet, so there is none to look for and the call starts no scan.
    service_.restoreSession();
    scheduler_.runDue();
    EXPECT_FALSE(service_.isRestoreSession());
    EXPECT_FALSE(service_.isScanning());

    // A connection makes the printer a remembered one, and losing it does not undo that.
    connectAndFetch();
    server_.drop(printer_, "out of range");
    scheduler_.runDue();
    ASSERT_FALSE(service_.isConnected());
    service_.restoreSession();
    scheduler_.runDue();
    EXPECT_TRUE(service_.isRestoreSession());
    EXPECT_TRUE(service_.isScanning());

    // The same scan started by the user clears the restore flag, so the two kinds of search can be
    // told apart.
    service_.startScanning();
    EXPECT_FALSE(service_.isRestoreSession()) << "a search of the user's own ends the restore";
}

// Two revisions as text, and whether the application's counts as newer than the device's.
struct FirmwareAvailabilityCase {
    const char* deviceRevision;
    const char* appRevision;
    bool available;
};

void PrintTo(const FirmwareAvailabilityCase& c, std::ostream* out) {
    *out << "device \"" << c.deviceRevision << "\", application \"" << c.appRevision << '"';
}

// The fixture is already a test class, so the parameter comes in through the interface and not
// through TestWithParam, which would add a second test base.
class FirmwareAvailability : public test::PrinterServiceFixture,
                             public testing::WithParamInterface<FirmwareAvailabilityCase> {};

TEST_P(FirmwareAvailability, ComparesTheNumbersOfTheRevisionsDigits) {
    // The printer's revision has to be in its settings before the connection, because the fetch
    // reads it; the application's is set on the service afterwards.
    settings().firmwareRevision = GetParam().deviceRevision;
    connectAndFetch();
    service_.clientInfo->firmwareRevision = GetParam().appRevision;
    EXPECT_EQ(service_.isFirmwareUpdateAvailable(), GetParam().available);
}

// Only digits count: "1.0.3" is read as 103 and is older than 104, and "beta" has none, so it is
// not older than "0000". Twenty nines do not fit in 64 bits, and such a revision counts as older
// than 0001 instead of failing.
INSTANTIATE_TEST_SUITE_P(Revisions, FirmwareAvailability,
                         testing::Values(FirmwareAvailabilityCase{"0104", "0105", true},
                                         FirmwareAvailabilityCase{"0104", "0104", false},
                                         FirmwareAvailabilityCase{"0104", "0001", false},
                                         FirmwareAvailabilityCase{"1.0.3", "104", true},
                                         FirmwareAvailabilityCase{"0000", "0001", true},
                                         FirmwareAvailabilityCase{"", "0001", true},
                                         FirmwareAvailabilityCase{"beta", "0000", false},
                                         FirmwareAvailabilityCase{"99999999999999999999", "0001", true}));

TEST_F(PelikoServiceTest, FirmwareAvailabilityNeedsAFetchedPrinterThatTakesUpdates) {
    // Turns the outcome into a code that can be compared. PELIKO_ERROR stands for a call that did
    // not throw, so it must not be a code the test expects.
    const auto errorOf = [this] {
        try {
            service_.isFirmwareUpdateAvailable();
        } catch (const PelikoError& error) {
            return error.errorCode();
        }
        return PelikoErrorCode::PELIKO_ERROR;
    };
    // Nothing is connected yet, so the question fails before any model or revision is looked at.
    EXPECT_EQ(errorOf(), PelikoErrorCode::FAIL_TO_CONNECT);
    // The model is set before connecting, so the fetched record names one that takes no updates.
    settings().modelNumber = "WN3";
    connectAndFetch();
    EXPECT_EQ(errorOf(), PelikoErrorCode::NOT_SUPPORTED);
}

TEST_F(PelikoServiceTest, ThePermissionIsDeniedOnlyWhenTheAdapterSaysSo) {
    connect();
    EXPECT_FALSE(service_.isPermissionDenied());
    server_.setAdapterState(CentralState::unauthorized);
    // The adapter's new state reaches the service at the next turn, so the answer changes only
    // after this.
    scheduler_.runDue();
    EXPECT_TRUE(service_.isPermissionDenied());
}

} // namespace
} // namespace peliko
