/*
 * Checks what a cancel does at different moments of a print, and what a low battery does to a
 * print already asked for. A print is brought to a chosen point on the virtual clock, the cancel
 * or battery answer is put in, and the dialogue is read back with its times. PrintCancelTest
 * delays the replies so that a cancel can fall between a packet and its acknowledgement. Order is
 * checked on lines without their times, and the delays from the difference between two lines'
 * times.
 */
#include "tests/link/PrintImageFixture.h"
#include "tests/support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using test::kSizeLimitKb;
using test::linesWith;
using test::realJpeg;
using testing::ElementsAre;
using testing::IsEmpty;

// Longer than the 1 ms steps of transferUntilPacket(), so that loop can stop while a reply is
// still outstanding.
constexpr auto kReplyDelay = 10ms;

// The virtual time of a dialogue line.
long long msOf(const std::string& line) { return std::stoll(line.substr(0, line.find(' '))); }

// A dialogue line without its time.
std::string withoutTime(const std::string& line) { return line.substr(line.find(" ms ") + 4); }

// Keeps the order of the lines: "100 ms didEnd PRINTING" becomes "didEnd PRINTING".
Lines withoutTimes(const Lines& lines) {
    Lines stripped;
    for (const std::string& line : lines) {
        stripped.push_back(withoutTime(line));
    }
    return stripped;
}

// A transfer whose printer takes its time over each reply, so that a cancel
// can come while a packet is on its way.
class PrintCancelTest : public test::PrintImageFixture {
protected:
    void ready() {
        test::PrintImageFixture::ready();
        // Set after the base class has made the printer ready, so that only the print itself meets
        // the slow replies.
        printer_.setReplyDelay(kReplyDelay);
    }

    // Starts a print and runs until the printer has the data packet `index`, not yet answered.
    void transferUntilPacket(std::uint32_t index) {
        service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
        const std::string packet = "PRINT_IMAGE_DOWNLOAD #" + std::to_string(index);
        // The clock moves 1 ms at a time, so the loop stops before the 10 ms reply to the packet.
        // The empty check guards back(), and the limit of 1000 steps ends the search if the packet
        // never comes.
        for (int step = 0; step < 1000 && (frameNamesSinceFetch().empty() || frameNamesSinceFetch().back() != packet);
             ++step) {
            scheduler_.advance(1ms);
        }
        // A failed ASSERT leaves just this helper. This one comes first so that back() below is
        // not called on an empty list.
        ASSERT_THAT(frameNamesSinceFetch(), testing::Contains(packet));
        ASSERT_EQ(frameNamesSinceFetch().back(), packet);
        // Throws away the dialogue so far, so that the next take() begins with the cancel.
        take();
    }

    // Cancels through the service; the dialogue marks the moment with "cancel".
    void cancel() {
        // Marked before the call, so that whatever the service sends from inside it comes after
        // the mark.
        dialogue_.add("cancel");
        service_.cancelPrintImage();
    }
};

struct TransferCancelCase {
    std::string description;
    // Decides whether a packet fits in one write. At 23 a write carries 20 bytes, as the ATT
    // header takes 3, so a packet goes out in pieces.
    std::uint16_t radioMtu;
    // The line the cancel's 0.1 s are counted from: the cancel itself, or
    // the acknowledgement of the packet that was going out in pieces.
    std::size_t countedFrom;
};

void PrintTo(const TransferCancelCase& c, std::ostream* out) { *out << c.description; }

class TransferCancelTest : public PrintCancelTest, public testing::WithParamInterface<TransferCancelCase> {};

TEST_P(TransferCancelTest, IsSentATenthOfASecondLaterAndEndsTheTask) {
    const TransferCancelCase& c = GetParam();
    // Set before ready(), so the whole session runs with this size.
    printer_.radioSettings().mtu = c.radioMtu;
    ready();
    // Packets count from 0, so this is the fourth one, in the middle of the transfer.
    transferUntilPacket(3);
    cancel();
    scheduler_.advance(1s);

    const Lines lines = take();
    ASSERT_THAT(withoutTimes(lines),
                ElementsAre("cancel", "<- PRINT_IMAGE_DOWNLOAD OK", "-> PRINT_IMAGE_DOWNLOAD_CANCEL",
                            "<- PRINT_IMAGE_DOWNLOAD_CANCEL OK", "didEnd PRINT_IMAGE_CANCEL"))
        << "the packet's acknowledgement sends no further packet";
    // The acknowledgement comes after the cancel, which proves that a packet was still outstanding
    // at that moment.
    EXPECT_GT(msOf(lines[1]), msOf(lines[0]));
    EXPECT_EQ(msOf(lines[2]) - msOf(lines[c.countedFrom]), 100);
    EXPECT_EQ(service_.task(), nullptr);
    // The printer did not put the packets received so far together into an image.
    EXPECT_TRUE(printer_.model().receivedImages().empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, TransferCancelTest,
                         testing::Values(TransferCancelCase{"between whole packets", 185, 0},
                                         TransferCancelCase{"while a packet goes out in pieces", 23, 1}),
                         [](const auto& info) { return test::testName(info.param.description); });

TEST_F(PrintCancelTest, ACancelDuringPrintingSendsNothingAndThePrintRunsToItsEnd) {
    ready();
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(60s);
    // The transfer has to be over before the print starts, or the cancel below would meet a
    // transfer and not a printing task.
    ASSERT_THAT(linesWith(take(), "didEnd IMAGE_TRANSFER"), testing::SizeIs(1));
    service_.startPrintImage();
    scheduler_.advance(1s);
    ASSERT_THAT(linesWith(take(), "didStart PRINTING"), testing::SizeIs(1));

    cancel();
    scheduler_.advance(30s);

    const Lines lines = take();
    // The mark written by cancel() is in small letters and does not match, so this looks for
    // cancel frames and reports alone.
    EXPECT_THAT(linesWith(lines, "CANCEL"), IsEmpty());
    EXPECT_THAT(withoutTimes(linesWith(lines, "did")), testing::Contains("didEnd PRINTING"));
    EXPECT_EQ(settings().filmCount, 9);
}

struct CancelReplyCase {
    std::string description;
    PelikoResult result;
    // What follows the refused reply, and how long after the cancel went out.
    std::string report;
    // Counted from the cancel frame going out, not from the call, which comes earlier.
    long long afterCancelMs;
};

void PrintTo(const CancelReplyCase& c, std::ostream* out) { *out << c.description; }

class CancelReplyTest : public PrintCancelTest, public testing::WithParamInterface<CancelReplyCase> {};

TEST_P(CancelReplyTest, ARefusedCancel) {
    const CancelReplyCase& c = GetParam();
    ready();
    transferUntilPacket(3);
    // The refusal is in place before the cancel is asked for, so it meets the one cancel frame
    // that follows.
    printer_.model().answerNextWith(SID::PRINT_IMAGE_DOWNLOAD_CANCEL, std::nullopt, c.result);
    cancel();
    // Has to outlast the 15 s of the watchdog in the slower case.
    scheduler_.advance(20s);

    const Lines lines = take();
    const Lines sent = linesWith(lines, "-> PRINT_IMAGE_DOWNLOAD_CANCEL");
    ASSERT_EQ(sent.size(), 1u);
    const Lines reports = linesWith(lines, "task");
    ASSERT_THAT(withoutTimes(reports), ElementsAre(c.report));
    EXPECT_EQ(msOf(reports.front()) - msOf(sent.front()), c.afterCancelMs);
    EXPECT_THAT(linesWith(lines, "didEnd"), IsEmpty());
    // Either way the task is gone after its error, and no end is reported besides.
    EXPECT_EQ(service_.task(), nullptr);
}

// A parameter error is reported as soon as the reply arrives, after the 10 ms of kReplyDelay. An
// unknown command brings no report by itself, so the task waits for 15000 ms.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CancelReplyTest,
    testing::Values(
        // Dropped as the answer of a printer that has no cancel; the watchdog ends the wait.
        CancelReplyCase{"unknown command", PelikoResult::PELIKO_INVALID_SID,
                        "taskError (1009, F3, E0001) IMAGE_TRANSFER", 15000},
        CancelReplyCase{"parameter error", PelikoResult::PARAMETER_ERROR,
                        "taskError (1100, 81, E0001) IMAGE_TRANSFER", 10}),
    [](const auto& info) { return test::testName(info.param.description); });

struct LowBatteryCase {
    std::string description;
    // Whether the printer's status shows the battery too low only at the polls
    // after the print command, or already at the copy's first status.
    bool duringPolls;
    // How many print commands go out before the alert: none when the first status already shows
    // the battery too low.
    std::size_t printCommands;
};

void PrintTo(const LowBatteryCase& c, std::ostream* out) { *out << c.description; }

// Built on the plain fixture and not on PrintCancelTest, so the replies come without the added
// delay.
class LowBatteryWhilePrintingTest : public test::PrintImageFixture,
                                    public testing::WithParamInterface<LowBatteryCase> {};

TEST_P(LowBatteryWhilePrintingTest, PostsTheAlertAndAsksNoMore) {
    const LowBatteryCase& c = GetParam();
    // Keeps the printer busy well past the 3 s at which the battery answer is put in, so the print
    // is still being polled then.
    settings().busyTime = 20s;
    ready();
    service_.sendPrintImage(realJpeg(), kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    scheduler_.advance(1s);
    take();
    const auto lowBattery = [&] {
        printer_.model().answerNextWith(SID::SUPPORT_FUNCTION_INFO, 2, PelikoResult::BATTERY_SHORTAGE);
    };
    // Has to come before startPrintImage(), so that the first status of the copy gets this answer.
    if (!c.duringPolls) {
        lowBattery();
    }
    service_.startPrintImage();
    if (c.duringPolls) {
        scheduler_.advance(3s);
        lowBattery();
    }
    // Longer than the 20 s of printing, so a further poll or a report of the end would have shown
    // up by now.
    scheduler_.advance(30s);

    const Lines lines = take();
    const Lines alerts = linesWith(lines, "errorBus");
    ASSERT_THAT(withoutTimes(alerts), ElementsAre("errorBus bleErrorCode 16 BATTERY_SHORTAGE"));
    // The alert is known to be there once, so the search finds it and the position after it is
    // valid.
    const auto alert = std::find(lines.begin(), lines.end(), alerts.front());
    EXPECT_THAT(Lines(alert + 1, lines.end()), IsEmpty()) << "no further poll, no report";
    // Matched at the end of the line, because the names of the download frames begin with the same
    // text and would be counted too.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.ends_with("-> PRINT_IMAGE"); }),
              c.printCommands);
    EXPECT_THAT(linesWith(lines, "taskError"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, LowBatteryWhilePrintingTest,
    testing::Values(LowBatteryCase{"before the print command", false, 0},
                    LowBatteryCase{"while the print is polled", true, 1}),
    [](const auto& info) { return test::testName(info.param.description); });

} // namespace
} // namespace peliko
