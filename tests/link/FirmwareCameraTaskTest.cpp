/*
 * Runs camera firmware updates through the printer service against a simulated camera in virtual
 * time, and compares the timestamped dialogue of requests, replies and task reports with the
 * expected one. An update passes through transfer, backup and programming; the tests change the
 * battery, cancel, refuse a request or silence the camera at a chosen instant, advance the clock
 * and take the lines. Two things outlive a single update and are checked as well: the time-out
 * shared by the data channels, which the backup stretches, and the program request number in the
 * user defaults.
 */
#include "core/RequestError.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "link/Task/FirmwareCameraTask.h"
#include "tests/imaging/LogCapture.h"
#include "tests/link/FirmwareDialogue.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using test::firmwareLines;

// The 300 bytes count up from 1 and travel in packets of 128, 128 and 44, so the second packet
// starts with 81 hex and the third, past the wrap at 256, with 01 again.
const Bytes kCameraImage = test::countingBytes(300, 1);
const Bytes kShutDownFrame{0x41, 0x62, 0x00, 0x08, 0x01, 0x00, 0x00, 0x53};

// The requests and the task's own reports, without replies, the
// information task's reports and packet bytes: the order of the update's steps.
Lines stepLines(const Lines& lines) {
    Lines kept;
    for (const std::string& line : lines) {
        if (line.find(" <- ") == std::string::npos && line.find("didEnd INFO") == std::string::npos) {
            // Cuts a packet line after 49 characters: 29 for "1100 ms -> FIRMWARE_DOWNLOAD " and
            // 20 for seven bytes, which are the four-byte packet number and the first three bytes
            // of the image. The count fits a time of four digits.
            kept.push_back(line.find("FIRMWARE_DOWNLOAD 00 00 00 ") == std::string::npos ? line : line.substr(0, 49));
        }
    }
    return kept;
}

// Sets the model number in the constructor, before a test connects, so that the simulated device
// is a camera from the start. Tests for another model overwrite it before they connect.
class FirmwareCameraTaskTest : public test::PrinterServiceFixture {
protected:
    FirmwareCameraTaskTest() { settings().modelNumber = "QZ158"; }
    // The time-out is shared by every channel: a test that fails must not stretch the next one's.
    ~FirmwareCameraTaskTest() override { BTDataService::timeout = BTDataService::kDefaultTimeout; }

    simulator::FirmwareUpdater& firmware() { return printer_.model().firmware(); }

    // Connects first, since the service sends the image to the connected camera. Returns the
    // running task, or null when the service holds none of this type. Holding the pointer lets a
    // test read isCancelled after the service has let the task go.
    std::shared_ptr<FirmwareCameraTask> startUpdate() {
        connectAndFetch();
        service_.sendFirmwareUpdateData(kCameraImage);
        return std::dynamic_pointer_cast<FirmwareCameraTask>(service_.task());
    }

    // Runs `action` when the camera receives the `occurrence`-th request of `command`.
    void whenCameraReceives(const SID& command, int occurrence, std::function<void()> action) {
        printer_.setTranscriptListener([this, command, occurrence, action = std::move(action),
                                        seen = 0](const simulator::TranscriptEntry& entry) mutable {
            // The frames still go to the dialogue from here, so that the test finds them among the
            // lines it takes.
            dialogue_.addFrame(entry);
            const Bytes& frame = entry.bytes;
            // The order of the tests matters: the command bytes at offsets 4 and 5 are read from
            // requests only, and `seen` rises only when the command matches too. With an
            // occurrence of 2 the action runs once, on the second match.
            if (entry.kind == simulator::TranscriptEntry::Kind::request && SID::parse(frame[4], frame[5]) == command &&
                ++seen == occurrence) {
                action();
            }
        });
    }
};

TEST_F(FirmwareCameraTaskTest, AnUpdateChecksTheBatteryTwiceAndReportsTheBackupEverySecond) {
    const auto update = startUpdate();
    ASSERT_NE(update, nullptr);
    scheduler_.advance(30s);
    // Four announced seconds plus three make 7, so the first report is 1/7, rounded up to 15, and
    // the fourth 4/7, rounded up to 58. The fifth status poll, at 1100 + 5 x 800 = 5100 ms, finds
    // the backup done, and ten programming steps of 800 ms then lead to 13100 ms.
    EXPECT_EQ(stepLines(take()), (Lines{
        "1100 ms -> BLE_CONNECT 00 0C 00 0C 00 00 01 90",
        "1100 ms -> SUPPORT_FUNCTION_INFO 02",
        "1100 ms -> SUPPORT_FUNCTION_INFO 01",
        "1100 ms didStart FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD_START 00 00 01 2C 00 00 00 00",
        "1100 ms -> SUPPORT_FUNCTION_INFO 02",
        "1100 ms taskRunning 0 FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD 00 00 00 00 01 02 03",
        "1100 ms taskRunning 33 FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD 00 00 00 01 81 82 83",
        "1100 ms taskRunning 66 FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD 00 00 00 02 01 02 03",
        "1100 ms taskRunning 100 FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD_END",
        "1100 ms -> SUPPORT_FUNCTION_INFO 02",
        "1100 ms didEnd FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_BACKUP",
        "1100 ms didStart FIRMWARE_BACKUP",
        // The status every 0.8 s, the progress every 1.0 s: 4 s announced plus 3.
        "1900 ms -> SUPPORT_FUNCTION_INFO 02",
        "2100 ms taskRunning 15 FIRMWARE_BACKUP",
        "2700 ms -> SUPPORT_FUNCTION_INFO 02",
        "3100 ms taskRunning 29 FIRMWARE_BACKUP",
        "3500 ms -> SUPPORT_FUNCTION_INFO 02",
        "4100 ms taskRunning 43 FIRMWARE_BACKUP",
        "4300 ms -> SUPPORT_FUNCTION_INFO 02",
        "5100 ms taskRunning 58 FIRMWARE_BACKUP",
        "5100 ms -> SUPPORT_FUNCTION_INFO 02",
        "5100 ms didEnd FIRMWARE_BACKUP",
        "5100 ms -> SUPPORT_FUNCTION_INFO 01",
        "5100 ms -> FIRMWARE_PROGRAM",
        "5900 ms taskRunning 10 FIRMWARE_PROGRAM",
        "6700 ms taskRunning 20 FIRMWARE_PROGRAM",
        "7500 ms taskRunning 30 FIRMWARE_PROGRAM",
        "8300 ms taskRunning 40 FIRMWARE_PROGRAM",
        "9100 ms taskRunning 50 FIRMWARE_PROGRAM",
        "9900 ms taskRunning 60 FIRMWARE_PROGRAM",
        "10700 ms taskRunning 70 FIRMWARE_PROGRAM",
        "11500 ms taskRunning 80 FIRMWARE_PROGRAM",
        "12300 ms taskRunning 90 FIRMWARE_PROGRAM",
        "13100 ms taskRunning 100 FIRMWARE_PROGRAM",
        "13100 ms didEnd FIRMWARE_PROGRAM",
    }));
    EXPECT_EQ(firmware().receivedImage, kCameraImage) << "raw bytes, not read as Intel HEX";
    EXPECT_EQ(firmware().receivedAddress, 0u);
    EXPECT_EQ(test::storedProgramNumber().toUInt(), 0x0102u);
    EXPECT_EQ(service_.task(), nullptr);
    EXPECT_EQ(BTDataService::timeout, 15.0);
    EXPECT_FALSE(update->isCancelled);
}

// The two levels belong to the two battery checks, one before the transfer and one before
// programming. With 100 and then 20, the image is still transferred and backed up, and the camera
// is shut down instead of programmed.
struct BatteryCase {
    std::string description;
    int percentAtStart;
    int percentBeforeProgramming;
    // The last lines, without the printer-status exchanges.
    Lines lastLines;
};

// GoogleTest finds this overload through the argument's namespace and prints the description in
// messages; without it the parameter would appear as raw bytes.
void PrintTo(const BatteryCase& c, std::ostream* out) { *out << c.description; }

class FirmwareCameraBatteryTest : public FirmwareCameraTaskTest, public testing::WithParamInterface<BatteryCase> {};

TEST_P(FirmwareCameraBatteryTest, StartsOnlyOnAFullBatteryAndProgramsOnAHalfFullOne) {
    settings().batteryPercent = GetParam().percentAtStart;
    startUpdate();
    scheduler_.advance(2s);
    // The clock stands at 3100 ms, inside a backup that lasts until 5100 ms, so the check before
    // programming reads this level. An update refused at the start has already ended by now.
    settings().batteryPercent = GetParam().percentBeforeProgramming;
    scheduler_.advance(30s);
    const Lines lines = firmwareLines(take());
    EXPECT_EQ(test::lastLines(lines, GetParam().lastLines.size()), GetParam().lastLines);
    EXPECT_EQ(service_.task(), nullptr);
}

// The description also becomes the test's name, so two cases of one suite must not share a
// description.
INSTANTIATE_TEST_SUITE_P(
    Levels, FirmwareCameraBatteryTest,
    testing::Values(
        BatteryCase{"full throughout", 100, 100, {"13100 ms didEnd FIRMWARE_PROGRAM"}},
        BatteryCase{"half before programming", 100, 50, {"13100 ms didEnd FIRMWARE_PROGRAM"}},
        BatteryCase{"low before programming",
                    100,
                    20,
                    {"5100 ms didEnd FIRMWARE_BACKUP", "5100 ms -> SHUT_DOWN 00", "5100 ms <- SHUT_DOWN OK",
                     "5100 ms taskError (1100, 90, E0001) FIRMWARE_BACKUP"}},
        // Nothing goes out after the battery's answer: no announce, no shut-down.
        BatteryCase{"half at the start", 50, 100, {"1100 ms taskError (1100, 90, E0001) FIRMWARE_TRANSFER"}},
        BatteryCase{"low at the start", 20, 100, {"1100 ms taskError (1100, 90, E0001) FIRMWARE_TRANSFER"}}),
    [](const auto& info) { return test::testName(info.param.description); });

// Occurrences count from 1. A cancel on the second FIRMWARE_DOWNLOAD comes as packet 01 is
// received, so packet 02 is the one held back.
struct CancelCase {
    std::string description;
    SID receivedCommand;
    int occurrence;
    // The step the cancel stops before: it is never sent.
    std::string notSent;
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.description; }

class FirmwareCameraCancelTest : public FirmwareCameraTaskTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(FirmwareCameraCancelTest, ShutsTheCameraDownAndReportsTheCancel) {
    const auto update = startUpdate();
    // The cancel is called from the listener, while the camera is receiving the request. Advancing
    // the clock could not place it there, because the whole transfer happens at the single instant
    // of 1100 ms.
    whenCameraReceives(GetParam().receivedCommand, GetParam().occurrence, [this] { service_.cancelFirmwareTransfer(); });
    scheduler_.advance(60s);
    const Lines lines = firmwareLines(take());
    EXPECT_THAT(test::lastLines(lines, 3),
                ElementsAre("1100 ms -> SHUT_DOWN 00", "1100 ms <- SHUT_DOWN OK",
                            "1100 ms taskError (1015, F3, E0001) FIRMWARE_TRANSFER"));
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr(GetParam().notSent))));
    // Compares the raw frame, which shows both its exact bytes and that no request followed the
    // shut-down.
    EXPECT_EQ(printer_.requests().back(), kShutDownFrame);
    EXPECT_FALSE(update->isCancelled);
    EXPECT_EQ(service_.task(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Checkpoints, FirmwareCameraCancelTest,
    testing::Values(CancelCase{"after the announce", SID::FIRMWARE_DOWNLOAD_START, 1, "-> FIRMWARE_DOWNLOAD 00"},
                    CancelCase{"during the packets", SID::FIRMWARE_DOWNLOAD, 2, "-> FIRMWARE_DOWNLOAD 00 00 00 02"},
                    CancelCase{"after the end frame", SID::FIRMWARE_DOWNLOAD_END, 1, "-> FIRMWARE_BACKUP"}),
    [](const auto& info) { return test::testName(info.param.description); });

TEST_F(FirmwareCameraTaskTest, ACancelOnceTheTransferHasEndedChangesNothing) {
    const auto update = startUpdate();
    // The backup request comes after the last point at which a cancel is heeded, so the flag stays
    // set while the update runs to its end.
    whenCameraReceives(SID::FIRMWARE_BACKUP, 1, [this] { service_.cancelFirmwareTransfer(); });
    scheduler_.advance(30s);
    const Lines lines = firmwareLines(take());
    EXPECT_THAT(lines, testing::Not(Contains(HasSubstr("SHUT_DOWN"))));
    EXPECT_EQ(lines.back(), "13100 ms didEnd FIRMWARE_PROGRAM");
    EXPECT_TRUE(update->isCancelled) << "only an abort clears it";
}

TEST_F(FirmwareCameraTaskTest, TheBackupStretchesTheWaitForAnAnswerToTwiceItsTime) {
    firmware().backupSeconds = 17;
    startUpdate();
    // Stops at 1500 ms, ahead of the first status poll at 1900 ms, so that this poll is the first
    // request to go unanswered.
    scheduler_.advance(400ms);
    ASSERT_EQ(BTDataService::timeout, 40.0) << "17 s announced plus 3, twice";
    printer_.silenceAfter(0);
    // Stops at 41800 ms, 100 ms before the poll of 1900 ms has waited its 40 s. The progress has
    // long passed the estimated 20 s by then and stays at 100.
    scheduler_.advance(40300ms);
    const Lines waiting = firmwareLines(take());
    EXPECT_THAT(waiting, testing::Not(Contains(HasSubstr("taskError"))));
    EXPECT_EQ(waiting.back(), "41100 ms taskRunning 100 FIRMWARE_BACKUP");
    scheduler_.advance(60s);
    // The status request went out at 1900 ms.
    EXPECT_THAT(firmwareLines(take()), ElementsAre("41900 ms taskError (1009, F3, E0001) FIRMWARE_BACKUP"));
    EXPECT_EQ(BTDataService::timeout, 15.0);
    EXPECT_EQ(service_.task(), nullptr);
}

struct BackupEndCase {
    std::string description;
    // How much longer than announced the camera backs up.
    std::chrono::seconds overrun;
    // Applied during the backup.
    std::function<void(PelikoService&, simulator::SimulatedPrinter&)> fault;
    // The last lines, without the printer-status exchanges; none after a disconnection.
    Lines lastLines;
};

void PrintTo(const BackupEndCase& c, std::ostream* out) { *out << c.description; }

class FirmwareCameraBackupEndTest : public FirmwareCameraTaskTest, public testing::WithParamInterface<BackupEndCase> {};

// Every way out of the backup stops its progress timer and sets the data
// channel's time-out back, so that later exchanges are not kept waiting.
TEST_P(FirmwareCameraBackupEndTest, SetsTheTimeOutBackAndStopsTheProgress) {
    firmware().backupSeconds = 17;
    firmware().backupOverrun = GetParam().overrun;
    startUpdate();
    // Between two status polls, so that a disconnection leaves no write to fail.
    scheduler_.advance(900ms);
    ASSERT_EQ(BTDataService::timeout, 40.0);
    take();
    // Strikes at 2000 ms, after the poll of 1900 ms, so the status that fails or goes unanswered
    // is the one of 2700 ms. For the silent camera the error follows 40 s later, at 42700 ms.
    GetParam().fault(service_, printer_);
    scheduler_.advance(120s);
    const Lines lines = firmwareLines(take());
    // An empty expectation asks for zero lines, so for the disconnection the time-out and the
    // quiet minute below carry the test.
    EXPECT_EQ(test::lastLines(lines, GetParam().lastLines.size()), GetParam().lastLines);
    EXPECT_EQ(BTDataService::timeout, 15.0);
    // A progress timer left running would go on reporting here.
    scheduler_.advance(60s);
    EXPECT_THAT(firmwareLines(take()), IsEmpty());
}

// A backup of 17 s is found done by the 22nd poll, at 1100 + 22 x 800 = 18700 ms, and programming
// adds 8 s to reach 26700 ms. The overrun limit is 2 x 20 + 15 = 55 s, which ends at 56100 ms; the
// next poll, the 69th, falls at 56300 ms and reports it.
INSTANTIATE_TEST_SUITE_P(
    Ways, FirmwareCameraBackupEndTest,
    testing::Values(
        BackupEndCase{"the backup done", 0s, [](auto&, auto&) {}, {"26700 ms didEnd FIRMWARE_PROGRAM"}},
        BackupEndCase{"a failing status",
                      0s,
                      [](auto&, simulator::SimulatedPrinter& camera) {
                          camera.model().answerNextWith(SID::SUPPORT_FUNCTION_INFO, 2, PelikoResult::PARAMETER_ERROR);
                      },
                      {"2700 ms -> SHUT_DOWN 00", "2700 ms <- SHUT_DOWN OK",
                       "2700 ms taskError (1100, 81, E0001) FIRMWARE_BACKUP"}},
        BackupEndCase{"a backup that overruns twice its time and 15 s",
                      120s,
                      [](auto&, auto&) {},
                      {"56300 ms -> SHUT_DOWN 00", "56300 ms <- SHUT_DOWN OK",
                       "56300 ms taskError (1009, F3, E0001) FIRMWARE_BACKUP"}},
        BackupEndCase{"a silent camera",
                      0s,
                      [](auto&, simulator::SimulatedPrinter& camera) { camera.silenceAfter(0); },
                      {"42700 ms taskError (1009, F3, E0001) FIRMWARE_BACKUP"}},
        BackupEndCase{"a disconnection",
                      0s,
                      [](PelikoService& service, auto&) {
                          service.disconnectDevice(service.connectedDevice(), true);
                      },
                      {}}),
    [](const auto& info) { return test::testName(info.param.description); });

struct CameraRefusalCase {
    std::string description;
    SID command;
    PelikoResult result;
    Lines lastLines;
};

void PrintTo(const CameraRefusalCase& c, std::ostream* out) { *out << c.description; }

class FirmwareCameraRefusalTest : public FirmwareCameraTaskTest,
                                  public testing::WithParamInterface<CameraRefusalCase> {};

// A refused packet or end frame ends the update at once; from the backup on
// the camera is shut down first.
TEST_P(FirmwareCameraRefusalTest, EndsTheUpdateWithAClosingError) {
    connectAndFetch();
    // Set between the information fetch and the update, so that the refusal meets the update's own
    // request. The nullopt names no parameter, unlike the 2 that picks out the failing status poll
    // in the backup cases.
    printer_.model().answerNextWith(GetParam().command, std::nullopt, GetParam().result);
    service_.sendFirmwareUpdateData(kCameraImage);
    scheduler_.advance(60s);
    const Lines lines = firmwareLines(take());
    EXPECT_EQ(test::lastLines(lines, GetParam().lastLines.size()), GetParam().lastLines);
    EXPECT_EQ(service_.task(), nullptr);
    // An invalid value means that the key is absent: a refused update leaves no program request
    // number behind, while a finished one stores 0x0102.
    EXPECT_FALSE(test::storedProgramNumber().isValid());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FirmwareCameraRefusalTest,
    testing::Values(CameraRefusalCase{"a packet",
                                      SID::FIRMWARE_DOWNLOAD,
                                      PelikoResult::SEQUENCE_ERROR,
                                      {"1100 ms <- FIRMWARE_DOWNLOAD result 82",
                                       "1100 ms taskError (1100, 82, E0001) FIRMWARE_TRANSFER"}},
                    CameraRefusalCase{"the end of the transfer",
                                      SID::FIRMWARE_DOWNLOAD_END,
                                      PelikoResult::PARAMETER_ERROR,
                                      {"1100 ms <- FIRMWARE_DOWNLOAD_END PARAMETER_ERROR",
                                       "1100 ms taskError (1100, 81, E0001) FIRMWARE_TRANSFER"}},
                    CameraRefusalCase{"the backup",
                                      SID::FIRMWARE_BACKUP,
                                      PelikoResult::PARAMETER_ERROR,
                                      {"1100 ms -> SHUT_DOWN 00", "1100 ms <- SHUT_DOWN OK",
                                       "1100 ms taskError (1100, 81, E0001) FIRMWARE_BACKUP"}},
                    CameraRefusalCase{"the programming",
                                      SID::FIRMWARE_PROGRAM,
                                      PelikoResult::PARAMETER_ERROR,
                                      {"5100 ms -> SHUT_DOWN 00", "5100 ms <- SHUT_DOWN OK",
                                       "5100 ms taskError (1100, 81, E0001) FIRMWARE_PROGRAM"}}),
    [](const auto& info) { return test::testName(info.param.description); });

TEST_F(FirmwareCameraTaskTest, TheCheckLogsBothProgramRequestNumbers) {
    // The capture has to exist before the check runs, or the line would be logged without it.
    const LogCapture log;
    test::storeProgramNumber(0x0102);
    // The numbers differ so that the log shows which is which: 0x0102 is the stored 258, 0x0101
    // the camera's 257.
    firmware().programRequestNumber = 0x0101;
    connectAndFetch();
    service_.checkFirmwareUpdateStatus();
    scheduler_.advance(1s);
    EXPECT_THAT(log.entries(), HasSubstr("FWCameraTask: firmwareProgramRequestNumber = 258, "
                                         "response-firmwareProgramRequestNumber = 257"));
    EXPECT_THAT(take(), ElementsAre("1100 ms -> FIRMWARE_PROGRAM_INFORMATION",
                                    "1100 ms <- FIRMWARE_PROGRAM_INFORMATION OK",
                                    "1100 ms taskError (1100, 00, E0001) FIRMWARE_PROGRAM_INFO"));
}

TEST_F(FirmwareCameraTaskTest, OnlyACameraUpdateCanBeCancelled) {
    connectAndFetch();
    try {
        service_.cancelFirmwareTransfer();
        // Reached when nothing was thrown. The refusal is expected as an exception from the call
        // itself, not as a later taskError report.
        FAIL() << "cancelled without an update";
    } catch (const PelikoError& error) {
        EXPECT_EQ(test::errorText(error), "(1006, F3, E0001)");
    }
}

TEST_F(FirmwareCameraTaskTest, NoBytesStartNothing) {
    connectAndFetch();
    EXPECT_THROW(service_.sendFirmwareUpdateData(ByteView()), RequestError);
    // Lets delayed work come due, so that the empty dialogue also rules out a request sent later.
    scheduler_.advance(30s);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(service_.task(), nullptr);
}

TEST_F(FirmwareCameraTaskTest, ACameraOfAnotherModelGetsNoFirmware) {
    settings().modelNumber = "WN3";
    // With a number already stored, its absence cannot be what turns the check down; the model is
    // left as the reason.
    test::storeProgramNumber(0x0102);
    connectAndFetch();
    const std::function<void()> operations[] = {[this] { service_.sendFirmwareUpdateData(kCameraImage); },
                                                [this] { service_.checkFirmwareUpdateStatus(); }};
    for (const auto& operation : operations) {
        try {
            operation();
            // Records the failure and stays in the loop, so that the second operation is tried as
            // well; FAIL() would return from the test.
            ADD_FAILURE() << "started";
        } catch (const PelikoError& error) {
            EXPECT_EQ(test::errorText(error), "(1006, F3, E0001)");
        }
    }
    EXPECT_EQ(service_.task(), nullptr);
}

} // namespace
} // namespace peliko
