/*
 * Runs the additional-information, auto-sleep and LED tasks against the simulated printer and
 * compares the complete log of reports, requests ("->") and replies ("<-"). Time is virtual:
 * connecting and fetching end at 1100 ms, and the scheduler moves on just when a test tells it to.
 * Prepared answers and stray replies have to be set before the task starts, since its requests go
 * out as soon as the scheduler runs. take() hands over the lines gathered since the last call, so
 * a test can check the time before and after a deadline separately.
 */
#include "link/Task/AutoSleepTask.h"
#include "link/Task/PowerOnOffLedSettingsTask.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/support/TestNames.h"
#include "tools/simulated_printer/ReplyFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The codes are the error code, the printer's result and the supplementary code, in the form
// errorText() writes them.
const std::string kParameterError = "(1100, 81, E0001)";
const std::string kTimeOut = "(1009, F3, E0001)";

// Both additional-information requests answered.
const Lines kAdditionalInformation = {
    "1100 ms didStart PRINTER_INFO_ADITIONAL", "1100 ms -> ADDITIONAL_PRINTER_INFO 00",
    "1100 ms <- ADDITIONAL_PRINTER_INFO OK",   "1100 ms -> ADDITIONAL_PRINTER_INFO 01",
    "1100 ms <- ADDITIONAL_PRINTER_INFO OK",   "1100 ms didEnd PRINTER_INFO_ADITIONAL",
};

class SettingsTasksTest : public test::PrinterServiceFixture {
protected:
    void SetUp() override {
        test::PrinterServiceFixture::SetUp();
        // This number comes back as totalNumberOfPrintAttempts in the additional information.
        settings().totalPrints = 42;
        connectAndFetch();
    }

    // Needs both replies to have been delivered, as the record mixes values of the voltage and the
    // colour request.
    void expectTheAdditionalInformationOfThePrinter() {
        const PelikoAdditionalPrinterInfo& info = *service_.additionalPrinterInfo;
        EXPECT_EQ(info.batteryVoltage, 3900);
        EXPECT_EQ(info.printerTemperature, 250);
        EXPECT_EQ(info.totalNumberOfPrintAttempts, 42);
        EXPECT_EQ(info.batteryType, 1);
        EXPECT_EQ(info.colorVariant, 2);
        EXPECT_TRUE(info.varwithOrWithoutFilmPI);
    }
};

TEST_F(SettingsTasksTest, AdditionalInformationAsksForVoltageThenColourAndDeliversBothInOneRecord) {
    service_.getAdditionalInfo();
    // Runs what is due without moving the clock, which is why both requests and replies carry 1100
    // ms.
    scheduler_.runDue();
    EXPECT_EQ(take(), kAdditionalInformation);
    expectTheAdditionalInformationOfThePrinter();
    // A finished task has to free its place, or the service would still count as busy.
    EXPECT_EQ(service_.task(), nullptr);
}

TEST_F(SettingsTasksTest, AdditionalInformationOfTheTypeNotAskedForIsIgnored) {
    // Its first byte is 01, the type of the second request, while the task is still waiting for
    // type 00. The values after it differ from the printer's own, so taking it by mistake would
    // show in the record.
    const Bytes colour = simulator::replyFrame(SID::ADDITIONAL_PRINTER_INFO, PelikoResult::OK,
                                               Bytes{0x01, 0x00, 0x00, 0x00, 0x09, 0x07, 0x07, 0x00});
    printer_.sendStrayReplyBefore(1, colour);
    service_.getAdditionalInfo();
    scheduler_.runDue();
    Lines expected = kAdditionalInformation;
    // Index 2 lies right after the first request and before its real reply. The stray reply is
    // logged as received, yet it neither ends the wait nor brings forward request 01.
    expected.insert(expected.begin() + 2, "1100 ms <- ADDITIONAL_PRINTER_INFO OK");
    EXPECT_EQ(take(), expected);
    expectTheAdditionalInformationOfThePrinter();
}

TEST_F(SettingsTasksTest, ARefusedAdditionalRequestClosesTheTaskWithItsError) {
    // The 1 picks the request of type 01, so type 00 is still answered OK and the task fails
    // halfway.
    printer_.model().answerNextWith(SID::ADDITIONAL_PRINTER_INFO, 1, PelikoResult::PARAMETER_ERROR);
    service_.getAdditionalInfo();
    // Well past the 15-second time-out, to show that a closed task neither asks again nor times
    // out later.
    scheduler_.advance(30s);
    EXPECT_THAT(take(), ElementsAre("1100 ms didStart PRINTER_INFO_ADITIONAL", "1100 ms -> ADDITIONAL_PRINTER_INFO 00",
                                    "1100 ms <- ADDITIONAL_PRINTER_INFO OK", "1100 ms -> ADDITIONAL_PRINTER_INFO 01",
                                    "1100 ms <- ADDITIONAL_PRINTER_INFO PARAMETER_ERROR",
                                    "1100 ms taskError " + kParameterError + " PRINTER_INFO_ADITIONAL"));
    EXPECT_EQ(service_.task(), nullptr);
    // The voltage had already arrived with the first reply. It is still 0 here because the record
    // is handed over once both replies are in.
    EXPECT_EQ(service_.additionalPrinterInfo->batteryVoltage, 0) << "nothing delivered";
}

TEST_F(SettingsTasksTest, ABusyPrinterIsAskedForTheSameAdditionalInformationAfterItsPrintTime) {
    printer_.model().answerNextWith(SID::ADDITIONAL_PRINTER_INFO, 0, PelikoResult::NOW_PRINTING_ERROR);
    service_.getAdditionalInfo();
    // One millisecond short of the 15-second wait, so the repeat must not have gone out yet.
    scheduler_.advance(14999ms);
    EXPECT_THAT(take(), ElementsAre("1100 ms didStart PRINTER_INFO_ADITIONAL", "1100 ms -> ADDITIONAL_PRINTER_INFO 00",
                                    "1100 ms <- ADDITIONAL_PRINTER_INFO NOW_PRINTING_ERROR",
                                    "1100 ms taskError (1100, C2, E0001) PRINTER_INFO_ADITIONAL"));
    // The error was reported without closing the task, which stays in place to ask again.
    EXPECT_NE(service_.task(), nullptr);
    scheduler_.advance(1ms);
    // The first line, didStart, is left out: the waiting task carries on and is not started anew.
    // Everything from request 00 onwards is expected again.
    Lines expected(kAdditionalInformation.begin() + 1, kAdditionalInformation.end());
    for (std::string& line : expected) {
        // Swaps the four characters of "1100" for the new time, 1100 + 15000 = 16100, and keeps
        // the rest of the line.
        line.replace(0, 4, "16100");
    }
    EXPECT_EQ(take(), expected);
    expectTheAdditionalInformationOfThePrinter();
}

// `times` go to the printer and `delivered` come back from it; `request` is the payload in hex as
// the log shows it.
struct SleepCase {
    std::string description;
    AutoSleepSettingsMode mode;
    std::array<std::uint16_t, 4> times;
    std::string request;
    std::array<std::uint16_t, 4> delivered;
};

void PrintTo(const SleepCase& c, std::ostream* out) { *out << c.description; }

class AutoSleepTaskTest : public SettingsTasksTest, public testing::WithParamInterface<SleepCase> {};

TEST_P(AutoSleepTaskTest, SendsTheModeAndTimesAndDeliversThePrintersTimes) {
    auto info = std::make_shared<AutoSleepInfo>(GetParam().mode);
    info->autoSleepTime1 = GetParam().times[0];
    info->autoSleepTime2 = GetParam().times[1];
    info->autoSleepTime3 = GetParam().times[2];
    info->autoSleepTime4 = GetParam().times[3];
    std::vector<std::array<std::uint16_t, 4>> delivered;
    // Collects each delivery in a list, so that a second call would show as well as a missing one.
    service_.runTask(std::make_shared<AutoSleepTask>(service_, info, [&](const std::shared_ptr<AutoSleepInfo>& times) {
        delivered.push_back(
            {times->autoSleepTime1, times->autoSleepTime2, times->autoSleepTime3, times->autoSleepTime4});
    }));
    scheduler_.runDue();
    EXPECT_THAT(take(), ElementsAre("1100 ms didStart AUTO_SLEEP_EXTEND",
                                    "1100 ms -> AUTO_SLEEP_SETTINGS " + GetParam().request,
                                    "1100 ms <- AUTO_SLEEP_SETTINGS OK", "1100 ms didEnd AUTO_SLEEP_EXTEND"));
    EXPECT_THAT(delivered, ElementsAre(GetParam().delivered));
    EXPECT_EQ(service_.task(), nullptr);
}

// Reading sends zeros and gets the printer's 300 and 600. Setting puts 04 in the first byte and
// the times from the fifth byte on, high byte first: 120 is 00 78 and 240 is 00 F0. The printer
// then answers with the times just set.
INSTANTIATE_TEST_SUITE_P(Modes, AutoSleepTaskTest,
                         testing::Values(SleepCase{"read the current times",
                                                   AutoSleepSettingsMode::GET_CURRENT_SLEEP_SETTING,
                                                   {},
                                                   "00 00 00 00 00 00 00 00 00 00 00 00",
                                                   {300, 600, 0, 0}},
                                         SleepCase{"set provisional times",
                                                   AutoSleepSettingsMode::SET_PROVITIONAL_SLEEP_SETTING,
                                                   {120, 240, 0, 0},
                                                   "04 00 00 00 00 78 00 F0 00 00 00 00",
                                                   {120, 240, 0, 0}}),
                         [](const auto& info) { return test::testName(info.param.description); });

TEST_F(SettingsTasksTest, ARefusedSleepSettingIsNotReportedAndTimesOutFifteenSecondsLater) {
    // Without a type the refusal applies to the next sleep request whatever it holds.
    printer_.model().answerNextWith(SID::AUTO_SLEEP_SETTINGS, std::nullopt, PelikoResult::PARAMETER_ERROR);
    bool delivered = false;
    service_.runTask(std::make_shared<AutoSleepTask>(
        service_, std::make_shared<AutoSleepInfo>(AutoSleepSettingsMode::GET_CURRENT_SLEEP_SETTING),
        [&](const auto&) { delivered = true; }));
    // The log up to here ends with the refused reply and has no taskError line: the task keeps
    // quiet and goes on waiting.
    scheduler_.advance(14999ms);
    EXPECT_THAT(take(), ElementsAre("1100 ms didStart AUTO_SLEEP_EXTEND",
                                    "1100 ms -> AUTO_SLEEP_SETTINGS 00 00 00 00 00 00 00 00 00 00 00 00",
                                    "1100 ms <- AUTO_SLEEP_SETTINGS PARAMETER_ERROR"));
    // This millisecond completes the 15 seconds from 1100 ms, and the time-out closes the wait at
    // 16100 ms.
    scheduler_.advance(1ms);
    EXPECT_THAT(take(), ElementsAre("16100 ms taskError " + kTimeOut + " AUTO_SLEEP_EXTEND"));
    EXPECT_FALSE(delivered);
}

// Starts with a space so that it can be joined straight to the fifth byte of a request.
const std::string kLedTrailingZeros = " 00 00 00 00 00 00 00 00 00 00 00";

TEST_F(SettingsTasksTest, TheLedTaskReadsOrWritesThePatternAndDeliversThePrintersOwn) {
    std::vector<int> patterns;
    const auto deliver = [&](std::uint8_t pattern) { patterns.push_back(pattern); };
    // Without a pattern the task reads, with 01 as first byte; with one it writes, with 05 first
    // and the pattern in the fifth byte. The scheduler runs in between so that the first task has
    // ended before the second one starts.
    service_.runTask(std::make_shared<PowerOnOffLedSettingsTask>(service_, deliver));
    scheduler_.runDue();
    service_.runTask(std::make_shared<PowerOnOffLedSettingsTask>(service_, 7, deliver));
    scheduler_.runDue();
    EXPECT_EQ(take(), (Lines{"1100 ms didStart POWER_ONOFF_LED_SETTING",
                             "1100 ms -> POWER_ONOFF_LED_SETTING 01 00 00 00 00" + kLedTrailingZeros,
                             "1100 ms <- POWER_ONOFF_LED_SETTING OK", "1100 ms didEnd POWER_ONOFF_LED_SETTING",
                             "1100 ms didStart POWER_ONOFF_LED_SETTING",
                             "1100 ms -> POWER_ONOFF_LED_SETTING 05 00 00 00 07" + kLedTrailingZeros,
                             "1100 ms <- POWER_ONOFF_LED_SETTING OK", "1100 ms didEnd POWER_ONOFF_LED_SETTING"}));
    // The first value is what the printer held before, the second its answer to the write.
    EXPECT_THAT(patterns, ElementsAre(0, 7));
    EXPECT_EQ(printer_.model().settings().ledPattern, 7);
}

TEST_F(SettingsTasksTest, ARefusedLedSettingIsToldOnTheConsoleOnlyAndTimesOutFifteenSecondsLater) {
    printer_.model().answerNextWith(SID::POWER_ONOFF_LED_SETTING, std::nullopt, PelikoResult::PARAMETER_ERROR);
    bool delivered = false;
    // Capturing has to begin before the task runs, as the message is printed while the refused
    // reply is handled.
    testing::internal::CaptureStdout();
    service_.runTask(std::make_shared<PowerOnOffLedSettingsTask>(service_, [&](std::uint8_t) { delivered = true; }));
    scheduler_.runDue();
    const std::string console = testing::internal::GetCapturedStdout();
    // The source line and the number after it may change, so they are matched as digits; the
    // brackets are escaped because they are literal.
    EXPECT_THAT(console, testing::ContainsRegex("\\[\u203C\uFE0F\\]\\[PowerOnOffLedSettingsTask.cpp\\]:[0-9]+ [0-9]+ "
                                                "processResponse\\(data:\\) -> Communication with device failed\n"));
    EXPECT_THAT(take(), ElementsAre("1100 ms didStart POWER_ONOFF_LED_SETTING",
                                    "1100 ms -> POWER_ONOFF_LED_SETTING 01 00 00 00 00" + kLedTrailingZeros,
                                    "1100 ms <- POWER_ONOFF_LED_SETTING PARAMETER_ERROR"));
    EXPECT_NE(service_.task(), nullptr) << "not closed";
    // The full wait at once: the refusal did not restart or shorten it, so the time-out still
    // falls at 16100 ms.
    scheduler_.advance(15s);
    EXPECT_THAT(take(), ElementsAre("16100 ms taskError " + kTimeOut + " POWER_ONOFF_LED_SETTING"));
    EXPECT_FALSE(delivered);
}

} // namespace
} // namespace peliko
