/*
 * Tests the background poll that asks an idle printer for battery and status and, if wanted,
 * extends its sleep time. Each poll is a chain of requests started by a timer, and the tests
 * compare its time-stamped dialogue on a simulated clock that stands at 1100 ms after
 * connectAndFetch. The poll shares the link with ordinary tasks: it gives way to a running one and
 * never becomes the service's task itself. Stopping it, or losing the connection, ends the timer
 * as well as any step still to come.
 */
#include "link/Service/BTConnectionService.h"
#include "link/Task/Ry83PollingTask.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::ElementsAre;
using testing::IsEmpty;

const std::string kSleepExtension = "-> AUTO_SLEEP_SETTINGS 03 00 00 00 00 00 00 00 00 00 00 00";

// One poll starting at `ms`: battery, printer status 0.1 s later, the sleep extension 0.1 s after that.
Lines pollAt(int ms, bool extendSleepTime = true) {
    const std::string battery = std::to_string(ms) + " ms ";
    const std::string status = std::to_string(ms + 100) + " ms ";
    Lines lines{
        battery + "-> SUPPORT_FUNCTION_INFO 01", battery + "<- SUPPORT_FUNCTION_INFO OK", battery + "didEnd INFO",
        status + "-> SUPPORT_FUNCTION_INFO 02",  status + "<- SUPPORT_FUNCTION_INFO OK",  status + "didEnd INFO"};
    // The sleep extension is answered without a didEnd line, unlike the two information requests.
    if (extendSleepTime) {
        const std::string sleep = std::to_string(ms + 200) + " ms ";
        lines.push_back(sleep + kSleepExtension);
        lines.push_back(sleep + "<- AUTO_SLEEP_SETTINGS OK");
    }
    return lines;
}

// When the battery was asked for.
std::vector<std::string> batteryTimes(const Lines& dialogue) {
    std::vector<std::string> times;
    for (const std::string& line : dialogue) {
        // Matching the end of the line leaves out the replies and the status request, so each poll
        // counts once. "3100 ms -> ..." yields "3100".
        if (line.ends_with("-> SUPPORT_FUNCTION_INFO 01")) {
            times.push_back(line.substr(0, line.find(" ms")));
        }
    }
    return times;
}

using IdlePollingTest = test::PrinterServiceFixture;

TEST_F(IdlePollingTest, AsksForBatteryAndStatusAndExtendsTheSleepTimeATenthOfASecondApart) {
    connectAndFetch();
    service_.startRy83Polling(2.0, true);
    // Changed after connecting, so the film count checked below can only have come from the poll's
    // status reply.
    settings().filmCount = 7;
    // The poll starts at 1100 + 2000 = 3100 ms, and 2200 ms takes the clock exactly to its last
    // step at 3300 ms.
    scheduler_.advance(2200ms);
    EXPECT_EQ(take(), pollAt(3100));
    EXPECT_EQ(printer_.model().sleepExtensions(), 1u);
    EXPECT_EQ(central().printerInfo->filmRemaining, 7);
    EXPECT_EQ(service_.task(), nullptr) << "the poller is never the running task";
}

TEST_F(IdlePollingTest, WithoutTheSleepExtensionAPollAsksForBatteryAndStatusOnly) {
    connectAndFetch();
    service_.startRy83Polling(2.0, false);
    scheduler_.advance(2200ms);
    EXPECT_EQ(take(), pollAt(3100, false));
    EXPECT_EQ(printer_.model().sleepExtensions(), 0u);
}

struct IntervalCase {
    std::string description;
    double interval;
    std::vector<std::string> batteryTimes;
};

void PrintTo(const IntervalCase& c, std::ostream* out) { *out << c.description; }

class PollIntervalTest : public test::PrinterServiceFixture, public testing::WithParamInterface<IntervalCase> {};

// The window ends at 6100 ms. Intervals run from the start of one poll to the start of the next,
// not from the end of its chain: 2.5 s gives 3600 and 6100.
TEST_P(PollIntervalTest, IsTheIntervalGivenButNoShorterThanOneSecond) {
    connectAndFetch();
    service_.startRy83Polling(GetParam().interval, true);
    scheduler_.advance(5000ms);
    EXPECT_EQ(batteryTimes(take()), GetParam().batteryTimes);
}

// Comparisons with NaN are false, so the lower limit has to be written such that NaN falls to one
// second too; std::max(1.0, x) does that, std::max(x, 1.0) does not.
INSTANTIATE_TEST_SUITE_P(Intervals, PollIntervalTest,
                         testing::Values(IntervalCase{"two seconds", 2.0, {"3100", "5100"}},
                                         IntervalCase{"two and a half seconds", 2.5, {"3600", "6100"}},
                                         IntervalCase{"half a second", 0.5, {"2100", "3100", "4100", "5100", "6100"}},
                                         IntervalCase{"zero", 0.0, {"2100", "3100", "4100", "5100", "6100"}},
                                         IntervalCase{"negative", -3.0, {"2100", "3100", "4100", "5100", "6100"}},
                                         IntervalCase{
                                             "not a number", std::nan(""), {"2100", "3100", "4100", "5100", "6100"}}),
                         [](const auto& info) { return test::testName(info.param.description); });

TEST_F(IdlePollingTest, StartingAgainReplacesThePollAndStoppingEndsIt) {
    connectAndFetch();
    service_.startRy83Polling(1.0, true);
    // No request at 2100 ms shows that the one-second timer is gone and not running beside the new
    // one.
    service_.startRy83Polling(2.0, true);
    scheduler_.advance(4200ms);
    EXPECT_THAT(batteryTimes(take()), ElementsAre("3100", "5100"));
    service_.stopRy83Polling();
    scheduler_.advance(10s);
    EXPECT_THAT(take(), IsEmpty());
    EXPECT_FALSE(service_.ry83PollingTask->isPolling());
}

// A poll stopped while its chain is under way asks nothing more, and the link
// is free once the printer has answered the chain's last request.
TEST_F(IdlePollingTest, StoppedMidChainItAsksNothingMoreAndTheLinkIsFreeAtItsLastAnswer) {
    connectAndFetch();
    // With the delay, the battery request of 3100 ms is still unanswered when the poll is stopped,
    // and its reply is due at 3400 ms.
    printer_.setReplyDelay(300ms);
    service_.startRy83Polling(2.0, true);
    scheduler_.advance(2000ms);
    ASSERT_THAT(take(), ElementsAre("3100 ms -> SUPPORT_FUNCTION_INFO 01"));
    service_.stopRy83Polling();
    std::optional<Scheduler::Duration> freeAt;
    // The callback has to wait for that reply; calling it at once would let a new request meet the
    // old answer.
    service_.whenLinkFree([&] { freeAt = scheduler_.elapsed(); });
    scheduler_.advance(5s);
    EXPECT_THAT(take(), ElementsAre("3400 ms <- SUPPORT_FUNCTION_INFO OK", "3400 ms didEnd INFO"));
    EXPECT_EQ(freeAt, 3400ms);
}

TEST_F(IdlePollingTest, IsSkippedWhileATaskRunsAndGoesOnOnceItHasEnded) {
    connectAndFetch();
    service_.startRy83Polling(1.0, true);
    scheduler_.advance(500ms);
    // The printer answers nothing from here on, so the task holds the link from 1600 ms until its
    // 15 s timeout at 16600 ms.
    printer_.silenceAfter(0);
    service_.getAdditionalInfo();
    scheduler_.advance(15000ms);
    EXPECT_THAT(take(), ElementsAre("1600 ms didStart PRINTER_INFO_ADITIONAL", "1600 ms -> ADDITIONAL_PRINTER_INFO 00",
                                    "16600 ms taskError (1009, F3, E0001) PRINTER_INFO_ADITIONAL"));
    printer_.speakAgain();
    // The polls due from 2100 to 16100 ms were dropped, not queued. The next one keeps to the
    // original beat, at 1100 + 16 x 1000 = 17100 ms.
    scheduler_.advance(1000ms);
    EXPECT_EQ(take(), pollAt(17100));
}

TEST_F(IdlePollingTest, ABusyPrinterGetsATaskErrorOfThePollAndIsAskedAgainAfterItsPrintTime) {
    settings().printSeconds = 2;
    connectAndFetch();
    printer_.model().busyOnce();
    // The interval of 30 s keeps the next regular poll, at 61100 ms, away from the retry.
    service_.startRy83Polling(30.0, false);
    // The retry comes after the 2 s print time plus 3 s, at 31200 + 5000 = 36200 ms. It repeats
    // the refused status request only, not the battery request before it.
    scheduler_.advance(35200ms);
    EXPECT_THAT(take(), ElementsAre("31100 ms -> SUPPORT_FUNCTION_INFO 01", "31100 ms <- SUPPORT_FUNCTION_INFO OK",
                                    "31100 ms didEnd INFO", "31200 ms -> SUPPORT_FUNCTION_INFO 02",
                                    "31200 ms <- SUPPORT_FUNCTION_INFO NOW_PRINTING_ERROR",
                                    "31200 ms taskError (1100, C2, E0001) AUTO_SLEEP_EXTEND",
                                    "36200 ms -> SUPPORT_FUNCTION_INFO 02", "36200 ms <- SUPPORT_FUNCTION_INFO OK",
                                    "36200 ms didEnd INFO"));
}

// Its retry after the print time is a step of the poll like any other: once
// the poll is stopped, as a print stops it, the retry writes nothing.
TEST_F(IdlePollingTest, StoppedWhileItWaitsOutABusyPrinterItAsksNothingAgain) {
    settings().printSeconds = 2;
    connectAndFetch();
    printer_.model().busyOnce();
    service_.startRy83Polling(30.0, false);
    // The clock stands at 32300 ms, after the busy answer and before the retry due at 36200 ms,
    // which the next 10 s would include.
    scheduler_.advance(31200ms);
    ASSERT_THAT(take(), testing::Contains("31200 ms taskError (1100, C2, E0001) AUTO_SLEEP_EXTEND"));
    service_.stopRy83Polling();
    scheduler_.advance(10s);
    EXPECT_THAT(take(), IsEmpty()) << "nothing at 36200 ms";
    EXPECT_TRUE(service_.isLinkFree());
}

TEST_F(IdlePollingTest, NeedsAConnectedPrinterAndEndsWithTheConnection) {
    // Without a connection the call throws before it creates the polling task.
    EXPECT_THROW(service_.startRy83Polling(2.0, true), PelikoError);
    EXPECT_EQ(service_.ry83PollingTask, nullptr);

    connectAndFetch();
    service_.startRy83Polling(2.0, true);
    server_.drop(printer_, "gone");
    scheduler_.advance(10s);
    // Only requests are looked at, since the lost connection may leave lines of its own. The
    // polling task object outlives the connection but no longer polls.
    EXPECT_THAT(batteryTimes(take()), IsEmpty());
    EXPECT_FALSE(service_.ry83PollingTask->isPolling());
}

} // namespace
} // namespace peliko
