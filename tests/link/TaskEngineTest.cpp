/*
 * Drives the printer service against a simulated printer in virtual time and compares the dialogue
 * line by line with a script. Requests, replies and delegate reports land in one time-stamped
 * list, which take() hands over and empties, so a check sees what happened since the last one.
 * connect() leaves the clock at 1,000 ms and connectAndFetch() at 1,100 ms with the information
 * fetched, so settings the fetch reads must be changed beforehand. Faults are set by reply number,
 * counted from 1, and the faulty dialogues are cut from kHealthyFetch.
 */
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "link/Task/SingleInformationTasks.h"
#include "link/Task/Task.h"
#include "tests/imaging/LogCapture.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/link/RecordingPrinterService.h"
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

// The three parts are the error code, the printer's result and a supplementary result. A time-out
// has no reply behind it, so its middle part is F3, the text of an unknown result. This has to
// stand above kTimedOutAfterTheSerialNumber, which is built from it at start-up in file order.
const std::string kTimeOut = "(1009, F3, E0001)";
// C2 is how NOW_PRINTING_ERROR shows in an error text.
const std::string kBusy = "(1100, C2, E0001)";
// 81 stands for PARAMETER_ERROR. Unlike the busy result, it is not followed by a second request.
const std::string kParameterErrorLog = "(1100, 81, E0001)";

// Everything a healthy printer is asked once its notifications are on, and what it answers.
const Lines kHealthyFetch = {
    "1000 ms -> SUPPORT_FUNCTION_AND_VERSION_INFO",
    "1000 ms <- SUPPORT_FUNCTION_AND_VERSION_INFO OK",
    "1000 ms -> DEVICE_INFO_SERVICE 01",
    "1000 ms <- DEVICE_INFO_SERVICE OK",
    "1000 ms -> DEVICE_INFO_SERVICE 02",
    "1000 ms <- DEVICE_INFO_SERVICE OK",
    "1000 ms -> DEVICE_INFO_SERVICE 03",
    "1000 ms <- DEVICE_INFO_SERVICE OK",
    "1000 ms -> SUPPORT_FUNCTION_INFO 00",
    "1000 ms <- SUPPORT_FUNCTION_INFO OK",
    "1000 ms -> SUPPORT_FUNCTION_INFO 00",
    "1000 ms <- SUPPORT_FUNCTION_INFO OK",
    "1000 ms -> SUPPORT_FUNCTION_INFO 01",
    "1000 ms <- SUPPORT_FUNCTION_INFO OK",
    "1000 ms -> SUPPORT_FUNCTION_INFO 01",
    "1000 ms <- SUPPORT_FUNCTION_INFO OK",
    "1000 ms didEnd INFO",
    "1000 ms -> SUPPORT_FUNCTION_INFO 02",
    "1000 ms <- SUPPORT_FUNCTION_INFO OK",
    "1000 ms -> SUPPORT_FUNCTION_INFO 02",
    "1000 ms <- SUPPORT_FUNCTION_INFO OK",
    "1000 ms didEnd INFO",
    "1000 ms -> SUPPORT_FUNCTION_INFO 03",
    "1000 ms <- SUPPORT_FUNCTION_INFO OK",
    "1000 ms didEnd INFO",
    "1100 ms didFetchConnectedDeviceDetails PELIKO-P-A3-0001",
};

// The first n lines of the healthy fetch.
Lines healthyFetchUpTo(std::size_t n) { return Lines(kHealthyFetch.begin(), kHealthyFetch.begin() + n); }

using test::refusal;

using TaskEngineTest = test::PrinterServiceFixture;

// The dialogue is compared as one exact list, so an extra, missing or reordered request fails the
// test. The fetch is what carries the 42 prints into printerInfo, hence the setting before
// connect().
TEST_F(TaskEngineTest, AHealthyPrinterIsAskedForEverythingInOrderAndTheDetailsFollowTheEnd) {
    settings().totalPrints = 42;
    connect();
    // The requests go out at 1,000 ms but the details are reported at 1,100 ms; these 100 ms bring
    // in the last line.
    scheduler_.advance(100ms);
    EXPECT_EQ(take(), kHealthyFetch);

    EXPECT_TRUE(central().isSupportInfoFetched);
    EXPECT_EQ(service_.task(), nullptr);
    const PelikoDeviceInfo& identity = *central().info->deviceInfo;
    EXPECT_EQ(identity.modelNumber, "QZ731");
    EXPECT_EQ(identity.serialNumber, "70420815");
    EXPECT_EQ(identity.hardwareRevision, "0001");
    EXPECT_EQ(central().info->supportImageSizeWidth, 1260);
    EXPECT_EQ(central().printerInfo->batteryRemainingAmount, 80);
    EXPECT_EQ(central().printerInfo->filmRemaining, 10);
    EXPECT_EQ(central().printerInfo->totalPrintNumber, 42);
    // This task is not started: printTime() works from the seconds the printer announced during
    // the fetch.
    EXPECT_DOUBLE_EQ(std::make_shared<Task>(service_)->printTime(), 15.0) << "the announced 12 s plus 3";
}

// The model has a blank at its end and the serial number one in its middle, and both vanish. The
// hardware revision keeps its inner blank and loses just the NUL.
TEST_F(TaskEngineTest, IdentityTextsLoseTheirNulBytesAndTheSerialAndModelTheirBlanks) {
    // The length is given because a plain C string would end at its first NUL: five characters,
    // two NULs and a blank make 8 bytes.
    settings().modelNumber = std::string("QZ731\0\0 ", 8);
    settings().serialNumber = std::string("7042 0815\0", 10);
    settings().hardwareRevision = std::string("HW 1\0", 5);
    connectAndFetch();
    const PelikoDeviceInfo& identity = *central().info->deviceInfo;
    EXPECT_EQ(identity.modelNumber, "QZ731");
    EXPECT_EQ(identity.serialNumber, "70420815");
    EXPECT_EQ(identity.hardwareRevision, "HW 1");
}

// One device as the fetch sees it and the outcome of checkVersion(): the error's text, or
// "started" where the device passes.
struct DeviceCase {
    std::string description;
    std::string manufacturer;
    // In the order of the versions reply: device information, image, battery,
    // printer function, printer history, camera function, camera history.
    std::array<std::uint8_t, 7> versions;
    std::string expected;
};

// GoogleTest finds this overload through the argument's type, so it must stay in the same
// namespace. Failures then show the description instead of raw bytes.
void PrintTo(const DeviceCase& c, std::ostream* out) { *out << c.description; }

class CheckVersionTest : public test::PrinterServiceFixture, public testing::WithParamInterface<DeviceCase> {};

// checkVersion() judges what the fetch stored, so maker and versions have to be in place before
// connecting.
TEST_P(CheckVersionTest, RefusesAnotherMakerAndNewerProtocols) {
    settings().manufacturer = GetParam().manufacturer;
    settings().versions = GetParam().versions;
    connectAndFetch();
    EXPECT_EQ(refusal([&] { std::make_shared<Task>(service_)->checkVersion(); }), GetParam().expected);
}

// Counted from 0, positions 0, 3 and 5 are refused here when they rise above 0, while 1, 4 and 6
// hold 3 and pass. Position 2, the battery, is 0 in every row, so the table says nothing about it.
// Empty braces fill all seven with 0.
INSTANTIATE_TEST_SUITE_P(
    Devices, CheckVersionTest,
    testing::Values(DeviceCase{"the expected maker, all versions 0", "VORTALUX", {}, "started"},
                    DeviceCase{"another maker", "OTHERWORKS", {}, "(1006, F3, E0001)"},
                    DeviceCase{"printer function version 1", "VORTALUX", {0, 0, 0, 1, 0, 0, 0}, "(1007, F3, E0001)"},
                    DeviceCase{"device information version 1", "VORTALUX", {1, 0, 0, 0, 0, 0, 0}, "(1007, F3, E0001)"},
                    DeviceCase{"camera function version 2", "VORTALUX", {0, 0, 0, 0, 0, 2, 0}, "(1007, F3, E0001)"},
                    DeviceCase{"only versions that are not compared", "VORTALUX", {0, 3, 0, 0, 3, 0, 3}, "started"}),
    [](const auto& info) { return test::testName(info.param.description); });

// With nothing fetched there is no maker or version to compare, and the refusal is 1010 instead of
// 1006 or 1007.
TEST_F(TaskEngineTest, CheckVersionWantsTheInformationFetched) {
    EXPECT_EQ(refusal([&] { std::make_shared<Task>(service_)->checkVersion(); }), "(1010, F3, E0001)");
}

// A busy answer is reported but leaves the task in the service, which repeats the request once the
// print time is over: 1,100 ms + 23,000 ms = 24,100 ms.
TEST_F(TaskEngineTest, ABusyPrinterIsAskedAgainAfterItsPrintTimeWithOneErrorThatKeepsTheTask) {
    settings().printSeconds = 20;
    connectAndFetch();
    printer_.model().busyOnce();
    service_.getPrinterInfo();
    scheduler_.runDue();
    EXPECT_THAT(take(), ElementsAre("1100 ms -> SUPPORT_FUNCTION_INFO 02",
                                    "1100 ms <- SUPPORT_FUNCTION_INFO NOW_PRINTING_ERROR",
                                    "1100 ms taskError " + kBusy + " INFO"));
    // False marks an error that leaves the task open, which is why the service still holds it on
    // the next line.
    EXPECT_EQ(delegate_->taskErrorsClosing, std::vector<bool>{false});
    EXPECT_NE(service_.task(), nullptr);

    // This stops at 24,099 ms, 1 ms short of the retry. An ordinary time-out would have struck at
    // 16,100 ms, so the silence also shows that none runs during the wait.
    scheduler_.advance(22999ms);
    EXPECT_THAT(take(), IsEmpty()) << "23 s (20 announced plus 3), and no time-out at 15 s";
    scheduler_.advance(1ms);
    EXPECT_THAT(take(), ElementsAre("24100 ms -> SUPPORT_FUNCTION_INFO 02", "24100 ms <- SUPPORT_FUNCTION_INFO OK",
                                    "24100 ms didEnd INFO"))
        << "one end for the one request";
    EXPECT_EQ(service_.task(), nullptr);
}

// Every end report, and whether the printer service still held a task when it came.
class EndsAndTheTaskHeld final : public PelikoServiceDelegate {
public:
    // The service is asked for its task while the report is being delivered. Looking later, from
    // the test, could not tell whether the task left before or after the report.
    void pelikoServiceDidEnd(PelikoService& service, PelikoTask didEnd) override {
        ends.push_back(std::string(test::nameOf(didEnd)) + (service.task() ? " with a task held" : ""));
    }

    std::vector<std::string> ends;
};

// A plain function pointer is enough for ask because the lambdas in the table capture nothing.
struct SingleInformationCase {
    const char* name;
    const char* model;
    void (*ask)(PelikoService& service);
};

void PrintTo(const SingleInformationCase& row, std::ostream* out) { *out << row.name; }

class SingleInformationTest : public test::PrinterServiceFixture,
                              public testing::WithParamInterface<SingleInformationCase> {};

// Whoever waits for the end of the one request hears it once, when the
// record is updated and the task has left the service.
TEST_P(SingleInformationTest, ReportsItsEndOnceAfterLeavingTheService) {
    settings().modelNumber = GetParam().model;
    connectAndFetch();
    const auto receiver = std::make_shared<EndsAndTheTaskHeld>();
    // Swapped in after the fetch, whose own three didEnd INFO reports would otherwise be counted.
    // The test keeps its pointer to read the list afterwards.
    service_.delegate = receiver;
    GetParam().ask(service_);
    scheduler_.advance(1s);
    // The bare name proves two things: there was one report, and no task was held when it came.
    EXPECT_THAT(receiver->ends, ElementsAre("INFO"));
}

INSTANTIATE_TEST_SUITE_P(Requests, SingleInformationTest,
                         testing::Values(SingleInformationCase{"battery", "QZ731",
                                                               [](PelikoService& service) { service.getBatteryInfo(); }},
                                         SingleInformationCase{"printer status", "QZ731",
                                                               [](PelikoService& service) { service.getPrinterInfo(); }},
                                         SingleInformationCase{"camera status", "WN3",
                                                               [](PelikoService& service) { service.getCameraInfo(); }}),
                         [](const auto& info) { return test::testName(info.param.name); });

// At 5 percent the alert follows the second didEnd INFO on the error bus. Request 03 is not sent,
// and the support information does not count as fetched.
TEST_F(TaskEngineTest, ALowBatteryPostsTheAlertAndTheFetchGoesNoFurther) {
    // Created before connect() so that it is there when the low-battery entry is written.
    const LogCapture log;
    settings().batteryPercent = 5;
    // Keeps printed text out of the test's output. What was captured is dropped; the entry itself
    // is checked through the log.
    testing::internal::CaptureStdout();
    connect();
    scheduler_.advance(60s);
    testing::internal::GetCapturedStdout();

    // The first 22 lines run through the second didEnd INFO, just ahead of request 03.
    Lines expected = healthyFetchUpTo(22);
    expected.push_back("1000 ms errorBus bleErrorCode 16 BATTERY_SHORTAGE");
    EXPECT_EQ(take(), expected) << "no device details, and no time-out either";
    EXPECT_FALSE(central().isSupportInfoFetched);
    EXPECT_THAT(log.entries(), HasSubstr("COMMUNICATION LOG : APPLICATION EXIT DUETO LOW BATTERY\n"));
}

TEST_F(TaskEngineTest, APrinterThatFallsSilentTimesTheFetchOutFifteenSecondsAfterTheLastWrite) {
    // Five replies and six requests make the 11 lines expected below; the sixth request is the one
    // left open.
    printer_.silenceAfter(5);
    connect();
    // This reaches 15,999 ms, the last moment before the time-out of a write made at 1,000 ms.
    scheduler_.advance(14999ms);
    Lines expected = healthyFetchUpTo(11);
    EXPECT_EQ(take(), expected);
    scheduler_.advance(1ms);
    EXPECT_THAT(take(), ElementsAre("16000 ms taskError " + kTimeOut + " INFO"));
    EXPECT_EQ(service_.task(), nullptr);
    EXPECT_FALSE(central().isSupportInfoFetched);
}

struct UnusableReplyCase {
    std::string description;
    // Applied before connecting. The third reply answers the serial-number request, the fourth the
    // hardware revision and the sixth the second SUPPORT_FUNCTION_INFO 00.
    std::function<void(simulator::SimulatedPrinter&)> fault;
    // The dialogue from the serial-number request on.
    Lines fromSerialNumber;
    // The revision is asked for after the serial number, so an empty text means the fetch stopped
    // before it was read.
    std::string hardwareRevision;
};

// The parentheses make a payload of eight zero bytes; braces would make one of two bytes, 8 and 0.
Bytes sleepTimesReply() { return simulator::replyFrame(SID::AUTO_SLEEP_SETTINGS, PelikoResult::OK, Bytes(8, 0)); }

// The payload begins with 02, the item of the serial-number request. Its command is the same as
// that of the revision's reply, so the command alone cannot tell the two apart.
Bytes serialNumberReply() {
    return simulator::replyFrame(SID::DEVICE_INFO_SERVICE, PelikoResult::OK, Bytes{0x02, 0x01, '7'});
}

// A reply to another command does not settle the request, and the request is not repeated: 1,000
// ms + 15,000 ms gives the time-out at 16,000 ms.
const Lines kTimedOutAfterTheSerialNumber = {
    "1000 ms -> DEVICE_INFO_SERVICE 02",
    "1000 ms <- AUTO_SLEEP_SETTINGS OK",
    "16000 ms taskError " + kTimeOut + " INFO",
};

void PrintTo(const UnusableReplyCase& c, std::ostream* out) { *out << c.description; }

class UnusableReplyTest : public test::PrinterServiceFixture, public testing::WithParamInterface<UnusableReplyCase> {};

// The dialogue is split at the serial-number request. The four lines before it must be those of a
// healthy fetch, and the rest is compared with the row. Thirty seconds leave room for the time-out
// at 16,000 ms and for anything wrongly sent after it.
TEST_P(UnusableReplyTest, IsIgnoredAndTheRightReplyGoesOnOrTheTaskTimesOut) {
    GetParam().fault(printer_);
    connect();
    scheduler_.advance(30s);
    const Lines dialogue = take();
    const auto serial = std::find(dialogue.begin(), dialogue.end(), "1000 ms -> DEVICE_INFO_SERVICE 02");
    // Both halves are cut at this position, so a dialogue that lacks the request ends the test
    // here with a clear failure.
    ASSERT_NE(serial, dialogue.end());
    EXPECT_EQ(Lines(dialogue.begin(), serial), healthyFetchUpTo(4));
    EXPECT_EQ(Lines(serial, dialogue.end()), GetParam().fromSerialNumber);
    EXPECT_EQ(central().info->deviceInfo->hardwareRevision, GetParam().hardwareRevision);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UnusableReplyTest,
    testing::Values(
        UnusableReplyCase{"another command's reply before the right one",
                          [](auto& printer) { printer.sendStrayReplyBefore(3, sleepTimesReply()); },
                          [] {
                              Lines lines{"1000 ms -> DEVICE_INFO_SERVICE 02", "1000 ms <- AUTO_SLEEP_SETTINGS OK"};
                              // The stray reply sits between the fifth and sixth healthy lines.
                              // From the sixth on nothing changes, because the right reply is
                              // still accepted.
                              lines.insert(lines.end(), kHealthyFetch.begin() + 5, kHealthyFetch.end());
                              return lines;
                          }(),
                          "0001"},
        UnusableReplyCase{"another command's reply instead of the right one",
                          [](auto& printer) { printer.replaceReply(3, sleepTimesReply()); },
                          kTimedOutAfterTheSerialNumber, ""},
        UnusableReplyCase{"a reply with a wrong checksum",
                          [](auto& printer) { printer.corruptChecksumOfReply(3); },
                          {"1000 ms -> DEVICE_INFO_SERVICE 02", "1000 ms <- DEVICE_INFO_SERVICE OK (bad checksum)",
                           "16000 ms taskError " + kTimeOut + " INFO"},
                          ""},
        UnusableReplyCase{"a wrong checksum on the reply to an information request",
                          [](auto& printer) { printer.corruptChecksumOfReply(6); },
                          [] {
                              Lines lines(kHealthyFetch.begin() + 4, kHealthyFetch.begin() + 11);
                              lines.push_back("1000 ms <- SUPPORT_FUNCTION_INFO OK (bad checksum)");
                              lines.push_back("16000 ms taskError " + kTimeOut + " INFO");
                              return lines;
                          }(),
                          "0001"},
        UnusableReplyCase{"a late serial number while the revision is asked",
                          [](auto& printer) { printer.sendStrayReplyBefore(4, serialNumberReply()); },
                          [] {
                              Lines lines(kHealthyFetch.begin() + 4, kHealthyFetch.begin() + 7);
                              // The late reply to item 02 comes while item 03 is awaited. It is
                              // passed over, the true reply follows as the eighth healthy line,
                              // and the revision still reads 0001.
                              lines.push_back("1000 ms <- DEVICE_INFO_SERVICE OK");
                              lines.insert(lines.end(), kHealthyFetch.begin() + 7, kHealthyFetch.end());
                              return lines;
                          }(),
                          "0001"}),
    [](const auto& info) { return test::testName(info.param.description); });

// A chain that goes on after the printable-image information whatever its
// result, as a print job's does.
class ImageInformationThenStatus final : public Task {
public:
    using Task::Task;

    void startTask() override {
        Task::startTask();
        // The kind is what the error report names, so the expected line below ends in
        // IMAGE_TRANSFER.
        task = PelikoTask::IMAGE_TRANSFER;
        // Holding a shared pointer keeps the task alive until the answer comes, and
        // shared_from_this() needs a task already owned by one, as make_shared gives. The result
        // is ignored, so getPrinterInfo() is called after a refusal too.
        getPrintableImageInfo([self = shared_from_this()](const PelikoError&) {
            self->getPrinterInfo(true, false, [](const PelikoError&) {});
        });
    }
};

TEST_F(TaskEngineTest, ATaskThatReportedAClosingErrorSendsNothingMore) {
    connectAndFetch();
    // The 0 names item 00, the one this task asks for first.
    printer_.model().answerNextWith(SID::SUPPORT_FUNCTION_INFO, 0, PelikoResult::PARAMETER_ERROR);
    service_.runTask(std::make_shared<ImageInformationThenStatus>(service_));
    // Thirty seconds cover the 15 s time-out, so a request or wait left over from the closed task
    // would show up in the dialogue.
    scheduler_.advance(30s);
    EXPECT_THAT(take(),
                ElementsAre("1100 ms -> SUPPORT_FUNCTION_INFO 00", "1100 ms <- SUPPORT_FUNCTION_INFO PARAMETER_ERROR",
                            "1100 ms taskError " + kParameterErrorLog + " IMAGE_TRANSFER"));
    EXPECT_EQ(service_.task(), nullptr);
    EXPECT_FALSE(central().dataService->isAwaitingAnswer());
}

// With no film left the dialogue is still the healthy one, line for line and without a taskError,
// and the 0 is stored.
TEST_F(TaskEngineTest, DuringTheFetchAFailedStatusGoesOnWithoutATaskError) {
    settings().filmCount = 0;
    connect();
    scheduler_.advance(100ms);
    EXPECT_EQ(take(), kHealthyFetch);
    EXPECT_EQ(central().printerInfo->filmRemaining, 0);
}

// The slot is empty again after the refusal, so a failed start does not stand in the way of the
// next one.
TEST_F(TaskEngineTest, AStartWithoutAPrinterIsRefusedAndTheTaskTakenOutAgain) {
    EXPECT_EQ(refusal([&] { service_.getAdditionalInfo(); }), "(1010, F3, E0001)");
    EXPECT_EQ(service_.task(), nullptr);
}

TEST_F(TaskEngineTest, AStartBeforeThePrintersNotificationsAreOnIsRefused) {
    printer_.radioSettings().notifyProperties = 0x02;
    connect();
    // Being connected rules out the refusal for a missing printer, which reads 1010; this one is
    // 1100 with result 02.
    ASSERT_TRUE(service_.isConnected());
    EXPECT_EQ(refusal([&] { service_.getAdditionalInfo(); }), "(1100, 02, E0001)");
    EXPECT_EQ(service_.task(), nullptr);
}

TEST_F(TaskEngineTest, ATaskStartsOnceEvenWhenThePrinterIsIdle) {
    connectAndFetch();
    const auto task = std::make_shared<PrinterInfoTask>(service_);
    service_.runTask(task);
    scheduler_.runDue();
    ASSERT_EQ(service_.task(), nullptr) << "it ended";
    // The slot is free, so the refusal comes from the task itself: a finished task cannot be
    // started again, and a new one has to be made.
    EXPECT_EQ(refusal([&] { task->startTask(); }), "(1100, 83, E0001)");
}

struct ConnectSettingsCase {
    std::string description;
    PelikoTask kind;
    PelikoResult answer;
    // What follows the request and its reply in the dialogue; empty where the refusal goes to the
    // callback alone.
    Lines reports;
    std::string completion;
};

void PrintTo(const ConnectSettingsCase& c, std::ostream* out) { *out << c.description; }

class ConnectSettingsTest : public test::PrinterServiceFixture,
                            public testing::WithParamInterface<ConnectSettingsCase> {};

// The task is not handed to the service, so its kind is set by hand. That kind decides who hears
// of a refusal: under INFO just the callback, under IMAGE_TRANSFER the delegate as well.
TEST_P(ConnectSettingsTest, SendsTheFourValuesAndFollowsThePolicyOfItsKind) {
    connectAndFetch();
    if (GetParam().answer != PelikoResult::OK) {
        printer_.model().answerNextWith(SID::BLE_CONNECT, std::nullopt, GetParam().answer);
    }
    const auto task = std::make_shared<Task>(service_);
    task->task = GetParam().kind;
    std::vector<std::string> completions;
    // The callback writes to a local list, which works because runDue() delivers the reply before
    // the test returns. A list, and not a single text, shows that it is called once.
    task->bleConnectSettings([&](const PelikoError& result) { completions.push_back(test::errorText(result)); });
    scheduler_.runDue();
    const Lines dialogue = take();
    // Guards the access to the first line and the cut after the second, the request and its reply.
    ASSERT_GE(dialogue.size(), 2u);
    EXPECT_EQ(dialogue[0], "1100 ms -> BLE_CONNECT 00 0C 00 0C 00 00 01 90");
    EXPECT_EQ(Lines(dialogue.begin() + 2, dialogue.end()), GetParam().reports);
    EXPECT_THAT(completions, ElementsAre(GetParam().completion));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConnectSettingsTest,
    testing::Values(
        ConnectSettingsCase{"accepted", PelikoTask::IMAGE_TRANSFER, PelikoResult::OK, {}, "(1100, 00, E0001)"},
        ConnectSettingsCase{"refused during the information fetch", PelikoTask::INFO, PelikoResult::PARAMETER_ERROR,
                            {}, kParameterErrorLog},
        ConnectSettingsCase{"refused during another task", PelikoTask::IMAGE_TRANSFER, PelikoResult::PARAMETER_ERROR,
                            {"1100 ms taskError " + kParameterErrorLog + " IMAGE_TRANSFER"}, kParameterErrorLog}),
    [](const auto& info) { return test::testName(info.param.description); });

} // namespace
} // namespace peliko
