/*
 * Runs firmware updates and the later program number check against a simulated printer on a
 * simulated clock. An update announces the image, sends it in numbered packets, has the printer
 * back up its programs and then starts the programming; each step follows the answer to the one
 * before. The tests compare the time-stamped dialogue that take() returns, with firmwareLines
 * picking out the lines of the update. connectAndFetch must come before an update and leaves the
 * clock at 1100 ms, from which the expected times are counted. Refusals, silence and overruns must
 * each end with an error and leave no running task.
 */
#include "core/RequestError.h"
#include "link/FirmwareDigest.h"
#include "link/Service/BTConnectionService.h"
#include "link/Task/FirmwareTask.h"
#include "tests/imaging/LogCapture.h"
#include "tests/link/FirmwareDialogue.h"
#include "tests/link/IntelHexRecords.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::ElementsAre;
using testing::IsEmpty;
using test::firmwareLines;
using test::storedProgramNumber;
using test::storeProgramNumber;

// 300 bytes at 0x00010040 in records of 16, 200 and 84 bytes.
const Bytes kImage = test::countingBytes(300, 1);
// The records join without a gap, as sending requires: 0x0040 + 16 is 0x0050, and 0x0050 + 200 is
// 0x0118. The extended address 0x0001 supplies the upper half of 0x00010040.
const std::string kFirmware = hexFile({
    extendedLinearAddress(0x0001),
    dataRecord(0x0040, Bytes(kImage.begin(), kImage.begin() + 16)),
    dataRecord(0x0050, Bytes(kImage.begin() + 16, kImage.begin() + 216)),
    dataRecord(0x0118, Bytes(kImage.begin() + 216, kImage.end())),
    kEndOfFile,
});

class FirmwareTaskTest : public test::PrinterServiceFixture {
protected:
    // The simulated printer's side of the update: tests set its behaviour here and read back what
    // it received.
    simulator::FirmwareUpdater& firmware() { return printer_.model().firmware(); }

    void startUpdate() {
        connectAndFetch();
        service_.sendFirmwareUpdateData(bytesOf(kFirmware));
    }
};

TEST_F(FirmwareTaskTest, AnUpdateTransfersBacksUpProgramsAndKeepsTheProgramNumber) {
    // The capture has to exist before the update starts, because the digest is logged while the
    // file is being handed over.
    const LogCapture log;
    startUpdate();
    EXPECT_THAT(log.entries(), testing::HasSubstr("Firmware image SHA-256: " + firmwareDigest(bytesOf(kFirmware))));
    // The packets carry 128 bytes: the second starts with 0x81, which is 1 + 128, and the third
    // with 01 again, since the counting bytes wrap at 256. 300 bytes therefore need three packets,
    // and progress goes 0, 33, 66, 100. In the backup 0.8 s of 7 s is 11.4 percent and shows as
    // 12, so percentages are rounded up there. Programming takes 5100 + 8000 = 13100 ms.
    scheduler_.advance(30s);
    // The start is reported right after the announce is written, which the
    // radio delivers later; the last packet is padded to the frame size.
    EXPECT_EQ(firmwareLines(take()), (Lines{
        "1100 ms didStart FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD_START 00 00 01 2C 00 01 00 40",
        "1100 ms <- FIRMWARE_DOWNLOAD_START OK",
        "1100 ms taskRunning 0 FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD 00 00 00 00 01 02 03",
        "1100 ms <- FIRMWARE_DOWNLOAD OK",
        "1100 ms taskRunning 33 FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD 00 00 00 01 81 82 83",
        "1100 ms <- FIRMWARE_DOWNLOAD OK",
        "1100 ms taskRunning 66 FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD 00 00 00 02 01 02 03",
        "1100 ms <- FIRMWARE_DOWNLOAD OK",
        "1100 ms taskRunning 100 FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_DOWNLOAD_END",
        "1100 ms <- FIRMWARE_DOWNLOAD_END OK",
        "1100 ms didEnd FIRMWARE_TRANSFER",
        "1100 ms -> FIRMWARE_BACKUP",
        "1100 ms <- FIRMWARE_BACKUP OK",
        "1100 ms didStart FIRMWARE_BACKUP",
        // 4 s announced plus 3: polled every 0.8 s while the printer is busy.
        "1900 ms taskRunning 12 FIRMWARE_BACKUP",
        "2700 ms taskRunning 23 FIRMWARE_BACKUP",
        "3500 ms taskRunning 35 FIRMWARE_BACKUP",
        "4300 ms taskRunning 46 FIRMWARE_BACKUP",
        "5100 ms didEnd FIRMWARE_BACKUP",
        "5100 ms -> FIRMWARE_PROGRAM",
        "5100 ms <- FIRMWARE_PROGRAM OK",
        // 5 s announced plus 3, counted down without asking the printer.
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
    // The announced length of 0x12C bytes bounds the image, so the padding of the last packet does
    // not show up here.
    EXPECT_EQ(firmware().receivedImage, kImage);
    EXPECT_EQ(firmware().receivedAddress, 0x00010040u);
    // This stored number is what checkFirmwareUpdateStatus later compares with the printer's.
    EXPECT_EQ(storedProgramNumber().toUInt(), 0x0102u);
    EXPECT_EQ(service_.task(), nullptr);
}

// The stored value is a QVariant so that a case can hold whatever the settings might; the outcome
// is the text after the time stamp of the last line.
struct CheckCase {
    std::string description;
    QVariant stored;
    std::uint16_t printersNumber;
    std::string outcome;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Failures then show the description and not the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.description; }

class FirmwareCheckTest : public FirmwareTaskTest, public testing::WithParamInterface<CheckCase> {};

// A different number is reported as a task error although the printer answered OK, which is why
// the middle code of that error is 00. Either way the check takes a single request and leaves no
// task behind.
TEST_P(FirmwareCheckTest, ComparesTheStoredNumberWithThePrinters) {
    storeProgramNumber(GetParam().stored);
    firmware().programRequestNumber = GetParam().printersNumber;
    connectAndFetch();
    service_.checkFirmwareUpdateStatus();
    scheduler_.advance(1s);
    EXPECT_THAT(take(), ElementsAre("1100 ms -> FIRMWARE_PROGRAM_INFORMATION",
                                    "1100 ms <- FIRMWARE_PROGRAM_INFORMATION OK", "1100 ms " + GetParam().outcome));
    EXPECT_EQ(service_.task(), nullptr);
}

// 0xFFFF is the top of the 16-bit range and must survive storing and comparing without a sign.
// GoogleTest allows only letters, digits and underscores in a test name, so testName derives one
// from the description.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FirmwareCheckTest,
    testing::Values(CheckCase{"the same number", 0x0102, 0x0102, "didEnd FIRMWARE_PROGRAM_INFO"},
                    CheckCase{"another number", 0x0102, 0x0101, "taskError (1100, 00, E0001) FIRMWARE_PROGRAM_INFO"},
                    CheckCase{"the largest number", 0xFFFF, 0xFFFF, "didEnd FIRMWARE_PROGRAM_INFO"}),
    [](const auto& info) { return test::testName(info.param.description); });

// No printer is connected here, so the stored number has to be looked at before the connection.
// 70000 is above 65535 and counts as no number at all.
TEST_F(FirmwareTaskTest, TheCheckWithoutAStoredNumberReturnsQuietlyEvenWithoutAPrinter) {
    EXPECT_NO_THROW(service_.checkFirmwareUpdateStatus());
    storeProgramNumber(70000);
    EXPECT_NO_THROW(service_.checkFirmwareUpdateStatus()) << "not an unsigned 16-bit number";
    EXPECT_THAT(take(), IsEmpty());
}

TEST_F(FirmwareTaskTest, AFileThatMustNotBeSentStartsNothing) {
    connectAndFetch();
    // The first record ends at 0x0010 and the next begins at 0x0020. FirmwareImage::read would
    // close these 16 bytes up and shift the rest of the image, so the strict check has to refuse
    // the file before a task starts.
    const std::string gap = hexFile({dataRecord(0x0000, Bytes(16, 1)), dataRecord(0x0020, Bytes(16, 2)), kEndOfFile});
    EXPECT_THROW(service_.sendFirmwareUpdateData(bytesOf(gap)), RequestError);
    scheduler_.advance(30s);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_EQ(service_.task(), nullptr);
}

TEST_F(FirmwareTaskTest, AnotherModelIsRefused) {
    // Set before connecting, so that the update already meets the other model. The refusal is
    // thrown by the send call itself.
    settings().modelNumber = "WN3";
    connectAndFetch();
    try {
        service_.sendFirmwareUpdateData(bytesOf(kFirmware));
        FAIL() << "started";
    } catch (const PelikoError& error) {
        EXPECT_EQ(test::errorText(error), "(1006, F3, E0001)");
    }
}

TEST_F(FirmwareTaskTest, ABusyPrinterGetsTheAnnounceAgainAfterItsPrintTime) {
    connectAndFetch();
    // Only the next answer to the announce is replaced; the repeated announce gets the simulator's
    // normal answer.
    printer_.model().answerNextWith(SID::FIRMWARE_DOWNLOAD_START, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
    service_.sendFirmwareUpdateData(bytesOf(kFirmware));
    // This stops at 1100 + 14900 = 16000 ms, one step before the retry at 16100 ms. The busy
    // answer is reported as a task error, yet the update stays alive, unlike with the refusals
    // below.
    scheduler_.advance(14900ms);
    EXPECT_THAT(firmwareLines(take()),
                ElementsAre("1100 ms didStart FIRMWARE_TRANSFER",
                            "1100 ms -> FIRMWARE_DOWNLOAD_START 00 00 01 2C 00 01 00 40",
                            "1100 ms <- FIRMWARE_DOWNLOAD_START NOW_PRINTING_ERROR",
                            "1100 ms taskError (1100, C2, E0001) FIRMWARE_TRANSFER"));
    scheduler_.advance(100ms);
    EXPECT_THAT(firmwareLines(take()), testing::Contains("16100 ms -> FIRMWARE_DOWNLOAD_START 00 00 01 2C 00 01 00 40"))
        << "15 s: the 12 s announced plus 3";
    scheduler_.advance(60s);
    EXPECT_EQ(firmware().receivedImage, kImage);
    EXPECT_EQ(service_.task(), nullptr);
}

// The command names the step whose next answer is replaced by the given result; lastLines is the
// one line that must close the dialogue.
struct RefusalCase {
    std::string description;
    SID command;
    PelikoResult result;
    std::string lastLines;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.description; }

class FirmwareRefusalTest : public FirmwareTaskTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(FirmwareRefusalTest, EndsTheUpdateWithAClosingError) {
    connectAndFetch();
    printer_.model().answerNextWith(GetParam().command, std::nullopt, GetParam().result);
    service_.sendFirmwareUpdateData(bytesOf(kFirmware));
    // Long enough for a whole update, so a step that wrongly went on after the refusal would add
    // lines behind the expected one.
    scheduler_.advance(60s);
    const Lines lines = firmwareLines(take());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), GetParam().lastLines);
    EXPECT_EQ(service_.task(), nullptr);
    // An update that did not finish must not leave a program number, or a later check would
    // compare against it.
    EXPECT_FALSE(storedProgramNumber().isValid());
}

// The refusal of the programming comes at 5100 ms because the backup before it takes 4 s from 1100
// ms.
INSTANTIATE_TEST_SUITE_P(
    Steps, FirmwareRefusalTest,
    testing::Values(
        RefusalCase{"a packet", SID::FIRMWARE_DOWNLOAD, PelikoResult::SEQUENCE_ERROR,
                    "1100 ms taskError (1100, 82, E0001) FIRMWARE_TRANSFER"},
        RefusalCase{"the end of the transfer", SID::FIRMWARE_DOWNLOAD_END, PelikoResult::PARAMETER_ERROR,
                    "1100 ms taskError (1100, 81, E0001) FIRMWARE_TRANSFER"},
        RefusalCase{"the backup", SID::FIRMWARE_BACKUP, PelikoResult::PARAMETER_ERROR,
                    "1100 ms taskError (1100, 81, E0001) FIRMWARE_BACKUP"},
        RefusalCase{"the programming", SID::FIRMWARE_PROGRAM, PelikoResult::PARAMETER_ERROR,
                    "5100 ms taskError (1100, 81, E0001) FIRMWARE_PROGRAM"}),
    [](const auto& info) { return test::testName(info.param.description); });

TEST_F(FirmwareTaskTest, ASilentPrinterTimesTheUpdateOut) {
    connectAndFetch();
    // The printer answers one more request and then nothing, so the watchdog ends the update 15 s
    // after its start: 1100 + 15000 = 16100 ms.
    printer_.silenceAfter(1);
    service_.sendFirmwareUpdateData(bytesOf(kFirmware));
    scheduler_.advance(60s);
    const Lines lines = firmwareLines(take());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "16100 ms taskError (1009, F3, E0001) FIRMWARE_TRANSFER");
    EXPECT_EQ(service_.task(), nullptr);
}

// The update goes on only on a usable printer status; a reply that is none
// stops it without a report of its own, and the watchdog then ends it.
TEST_F(FirmwareTaskTest, AStatusReplyThatIsNoReplyTimesTheUpdateOut) {
    connectAndFetch();
    // The connection settings' reply, then the printer status'.
    printer_.replaceReply(2, Bytes{0x61, 0x42, 0x00});
    // Replies are counted from the replaceReply call, so the replacement has to be set up after
    // connecting and before sending.
    service_.sendFirmwareUpdateData(bytesOf(kFirmware));
    scheduler_.advance(60s);
    const Lines lines = firmwareLines(take());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "16100 ms taskError (1009, F3, E0001) FIRMWARE_TRANSFER");
    EXPECT_EQ(service_.task(), nullptr);
}

TEST_F(FirmwareTaskTest, PacketsLongerThanAWriteGoOutInPieces) {
    // 300 bytes in frames of 250 make two packets, the second one padded.
    firmware().frameSize = 250;
    startUpdate();
    // Guards the premise: if a write could hold the whole packet, the test would pass without
    // anything being split.
    ASSERT_LT(central().mtu, 250u + 11u);
    scheduler_.advance(30s);
    const Lines lines = firmwareLines(take());
    // The trailing 00 is the start of the packet number and keeps the START and END commands out
    // of the count. A packet sent in pieces still counts once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("-> FIRMWARE_DOWNLOAD 00") != std::string::npos; }),
              2);
    EXPECT_EQ(lines.back(), "13100 ms didEnd FIRMWARE_PROGRAM");
    EXPECT_EQ(firmware().receivedImage, kImage);
}

TEST_F(FirmwareTaskTest, AFailingStatusDuringTheBackupEndsTheUpdate) {
    startUpdate();
    // The clock is now at 1600 ms, inside the backup and before its first poll at 1900 ms. Setting
    // the failing answer earlier would hit the status request that precedes the announce.
    scheduler_.advance(500ms);
    printer_.model().answerNextWith(SID::SUPPORT_FUNCTION_INFO, 2, PelikoResult::PARAMETER_ERROR);
    scheduler_.advance(30s);
    const Lines lines = firmwareLines(take());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "1900 ms taskError (1100, 81, E0001) FIRMWARE_BACKUP");
    EXPECT_EQ(service_.task(), nullptr);
}

TEST_F(FirmwareTaskTest, ABackupThatOverrunsTwiceItsTimeAndFifteenSecondsTimesOut) {
    firmware().backupOverrun = std::chrono::seconds(60);
    startUpdate();
    // Polls fall on 1100 ms plus multiples of 800 ms. The 36th, at 29900 ms, is still inside the
    // limit of 30100 ms and reports 100 percent, where the progress stays; the 37th, at 30700 ms,
    // is the first one past it.
    scheduler_.advance(29s);
    EXPECT_EQ(firmwareLines(take()).back(), "29900 ms taskRunning 100 FIRMWARE_BACKUP");
    scheduler_.advance(60s);
    // 7 s announced with the margin: 1100 ms + 2 x 7 s + 15 s, at the next poll.
    EXPECT_THAT(firmwareLines(take()), ElementsAre("30700 ms taskError (1009, F3, E0001) FIRMWARE_BACKUP"));
    EXPECT_EQ(service_.task(), nullptr);
}

} // namespace
} // namespace peliko
