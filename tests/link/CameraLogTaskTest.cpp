/*
 * Runs the camera-log task against a simulated printer on a virtual clock and checks the dialogue
 * of requests, replies and reports that results. The fixture fills the simulated camera with logs,
 * connects, and only then attaches a recorder, which writes each report into the same dialogue
 * that the tests take. A test alters the camera or single replies first, then runs the task, and
 * advances the clock where a retry or time-out is expected. Replies are picked by their position
 * after the task's start, so the position constants, the expected request lists and the fixture's
 * log sizes must change together.
 */
#include "link/Task/CameraLogTask.h"
#include "protocol/CameraLogLists.h"
#include "protocol/SubTotalLogInfo.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/TestNames.h"
#include "tools/simulated_printer/ReplyFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

const std::string kInvalidResponse = test::errorText(
    PelikoError(PelikoErrorCode::INVALID_RESPONSE, PelikoResult::UNKNOWN, supplementaryErrorrResult::UNKNOWN));
// Compared as text with the recorder's line, so it must equal what test::errorText writes for the
// time-out error.
const std::string kTimeOut = "(1009, F3, E0001)";

// The raw value is the index, so the names must stay in the order of the enum's values; the date
// requests carry the same values, with 02 for PRINT_DATE.
std::string nameOf(CAMERA_LOG_DATE_TYPE type) {
    static const char* const kNames[] = {"SHOOTING_DATE", "FC_RELEASE_DATE", "PRINT_DATE"};
    return kNames[rawValue(type)];
}

// Indexed by raw value like the date names. The middle entry keeps PRINT_FILTER at index 2, the
// value its requests carry.
std::string nameOf(CAMERA_LOG_FILTER_TYPE type) {
    static const char* const kNames[] = {"SHOOTING_FILTER", "UNDEFINED", "PRINT_FILTER"};
    return kNames[rawValue(type)];
}

// The reports of a camera-log task, written into the dialogue, and the logs it handed over.
class CameraLogRecorder final : public PelikoServiceDelegate {
public:
    explicit CameraLogRecorder(test::Dialogue& dialogue) : dialogue_(dialogue) {}

    void pelikoServiceDidStart(PelikoService&, PelikoTask didStart) override {
        dialogue_.add("didStart " + std::string(test::nameOf(didStart)));
    }
    // The flag is not written into the dialogue, so a test tells an error that closes the task
    // from one that doesn't by looking at service_.task().
    void pelikoService(PelikoService&, const PelikoError& taskError, PelikoTask task, bool) override {
        dialogue_.add("taskError " + test::errorText(taskError) + " " + std::string(test::nameOf(task)));
    }
    void pelikoServiceDidEnd(PelikoService&, PelikoTask didEnd) override {
        dialogue_.add("didEnd " + std::string(test::nameOf(didEnd)));
    }
    // Keeps the shared pointer, not a copy of the counters, so a test can cast the object to its
    // family's type after the task is gone.
    void pelikoService(PelikoService&, const std::shared_ptr<SubTotalLogInfo>& didDownload, int profileInfo) override {
        subTotals.push_back(didDownload);
        dialogue_.add("didDownload sub-total, profile " + std::to_string(profileInfo));
    }
    // The dates are stored without their type, so a test knows them only by their order of
    // arrival; the dialogue line holds the type and the number of entries.
    void pelikoService(PelikoService&, const std::shared_ptr<DateLogInfo>& didDownload,
                       CAMERA_LOG_DATE_TYPE of) override {
        dates.push_back(didDownload->dates);
        dialogue_.add("didDownload " + nameOf(of) + " " + std::to_string(didDownload->dates.size()));
    }
    void pelikoService(PelikoService&, const std::shared_ptr<FilterLogInfo>& didDownload,
                       CAMERA_LOG_FILTER_TYPE of) override {
        filters.push_back(didDownload->filters);
        dialogue_.add("didDownload " + nameOf(of) + " " + std::to_string(didDownload->filters.size()));
    }
    void pelikoService(PelikoService&, const std::string& requestResponseLog, PelikoTask forTask) override {
        logs.push_back(requestResponseLog);
        dialogue_.add("requestResponseLog " + std::string(test::nameOf(forTask)));
    }

    std::vector<std::shared_ptr<SubTotalLogInfo>> subTotals;
    std::vector<std::vector<std::string>> dates;
    std::vector<std::vector<std::string>> filters;
    std::vector<std::string> logs;

private:
    test::Dialogue& dialogue_;
};

// Replies counted from the task's start: battery, connection settings,
// battery, camera information, then the sub-total start and its first slice.
constexpr std::size_t kSubTotalStartReply = 5;
// Positions start at 1. With 156 bytes in slices of 64, the slices are replies 6, 7 and 8 and the
// clear is reply 9.
constexpr std::size_t kFirstSubTotalSliceReply = 6;
// After the sub-total's start, three slices and clear.
constexpr std::size_t kShootingDateStartReply = kSubTotalStartReply + 5;
// After the shooting dates' start, one slice and clear.
constexpr std::size_t kReleaseDateStartReply = kShootingDateStartReply + 3;

// Builds an accepted start reply that announces sizes of the test's choosing, whatever log the
// camera really holds. The payload is a zero byte and three 32-bit numbers: total size, frame size
// and a fixed 1.
Bytes dateStartReply(std::uint32_t totalSize, std::uint32_t frameSize) {
    Bytes payload{0};
    appendUInt32(payload, totalSize);
    appendUInt32(payload, frameSize);
    appendUInt32(payload, 1);
    return simulator::replyFrame(SID::CAMERA_LOG_DATE_START, PelikoResult::OK, payload);
}

// The requests and the task's reports in order, without times, replies and
// the information reports of the start's requests.
Lines flowOf(const Lines& lines) {
    // Cuts each line after its " ms ", so "1100 ms -> CAMERA_LOG_DATE_START 00" becomes "->
    // CAMERA_LOG_DATE_START 00". Every line must therefore carry a time. Error reports are kept,
    // so an unexpected one makes the comparison with a flow fail.
    Lines flow;
    for (const std::string& line : lines) {
        const std::string text = line.substr(line.find(" ms ") + 4);
        if (text.rfind("<- ", 0) != 0 && text != "didEnd INFO") {
            flow.push_back(text);
        }
    }
    return flow;
}

Lines concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// These four requests take replies 1 to 4, which is why the sub-total start is reply 5. The task
// reports its start only after them.
const Lines kStart = {"-> SUPPORT_FUNCTION_INFO 01", "-> BLE_CONNECT 00 0C 00 0C 00 00 01 90",
                      "-> SUPPORT_FUNCTION_INFO 01", "-> SUPPORT_FUNCTION_INFO 04", "didStart CAMERA_LOG"};
// 156 bytes in slices of 64.
const Lines kSubTotal = {"-> CAMERA_LOG_SUBTOTAL_START", "-> CAMERA_LOG_SUBTOTAL_DATA 00 00 00 00",
                         "-> CAMERA_LOG_SUBTOTAL_DATA 00 00 00 01", "-> CAMERA_LOG_SUBTOTAL_DATA 00 00 00 02",
                         "-> CAMERA_LOG_SUBTOTAL_CLEAR"};
// Sent between the sub-total's clear and its report, because the report carries the settings read
// here.
const Lines kSettings = {"-> CAMERA_SETTINGS_GET 00", "-> CAMERA_SETTINGS_GET 01"};
// The 7 is the profileInfo that SetUp gives the camera.
const Lines kSubTotalReport = {"didDownload sub-total, profile 7"};
// Two shooting dates, no release date, one print date.
const Lines kDates = {"-> CAMERA_LOG_DATE_START 00",
                      "-> CAMERA_LOG_DATE_DATA 00 00 00 00 00",
                      "-> CAMERA_LOG_DATE_CLEAR 00",
                      "didDownload SHOOTING_DATE 2",
                      "-> CAMERA_LOG_DATE_START 01",
                      "-> CAMERA_LOG_DATE_CLEAR 01",
                      "didDownload FC_RELEASE_DATE 0",
                      "-> CAMERA_LOG_DATE_START 02",
                      "-> CAMERA_LOG_DATE_DATA 02 00 00 00 00",
                      "-> CAMERA_LOG_DATE_CLEAR 02",
                      "didDownload PRINT_DATE 1"};
// Only filter types 00 and 02 are asked for. Each log fits into one slice of 64 bytes, so a single
// data request with sequence number 0 is enough.
const Lines kFilters = {"-> CAMERA_LOG_FILTER_START 00",
                        "-> CAMERA_LOG_FILTER_DATA 00 00 00 00 00",
                        "-> CAMERA_LOG_FILTER_CLEAR 00",
                        "didDownload SHOOTING_FILTER 3",
                        "-> CAMERA_LOG_FILTER_START 02",
                        "-> CAMERA_LOG_FILTER_DATA 02 00 00 00 00",
                        "-> CAMERA_LOG_FILTER_CLEAR 02",
                        "didDownload PRINT_FILTER 1"};
// The exchange text is handed over once, after the last log is cleared and before the task reports
// its end.
const Lines kEnd = {"requestResponseLog CAMERA_LOG", "didEnd CAMERA_LOG"};

class CameraLogTaskTest : public test::PrinterServiceFixture {
protected:
    // The logs are in place before the connection is made, and the recorder becomes the delegate
    // after it, so the connection's own reports never reach the recorder. The release date log is
    // left unset and serves as the empty log.
    void SetUp() override {
        settings().modelNumber = "WN3";
        test::PrinterServiceFixture::SetUp();
        simulator::CameraLogs& logs = camera();
        logs.frameSize = 64;
        logs.profileInfo = 7;
        logs.subTotalLog = SubTotalLogInfoVk4::getTestValue(3);
        logs.isFavoriteExperienceEvenOnce = true;
        // Six different values, so that a test notices two favourites being swapped.
        logs.favorites = {1, 2, 3, 4, 5, 6};
        logs.dateLog(CAMERA_LOG_DATE_TYPE::SHOOTING_DATE) = DateLogInfo::getTestValue(2);
        // One date entry takes four bytes; this one is decoded as "2024123123".
        logs.dateLog(CAMERA_LOG_DATE_TYPE::PRINT_DATE) = Bytes{24, 12, 31, 23};
        logs.filterLog(CAMERA_LOG_FILTER_TYPE::SHOOTING_FILTER) = FilterLogInfo::getTestValue(3);
        logs.filterLog(CAMERA_LOG_FILTER_TYPE::PRINT_FILTER) = Bytes{0, 9};
        connectAndFetch();
        service_.delegate = recorder_;
    }

    simulator::CameraLogs& camera() { return printer_.model().cameraLogs(); }

    // Runs what is due without moving the clock. Without a reply delay the whole dialogue takes
    // place at 1100 ms, so on return the task has either ended or is waiting for a timer.
    void run(bool isRy57) {
        service_.runTask(std::make_shared<CameraLogTask>(service_, isRy57));
        scheduler_.runDue();
    }

    // The recorder writes into the fixture's dialogue_, a base class member, which is constructed
    // before this one and destroyed after it.
    std::shared_ptr<CameraLogRecorder> recorder_ = std::make_shared<CameraLogRecorder>(dialogue_);
};

struct FlowCase {
    std::string family;
    bool isRy57;
    Lines flow;
    // What the camera does differently from the fixture's.
    std::function<void(simulator::SimulatedPrinter&)> arrange;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case by its name in a
// failure message instead of dumping the object's bytes.
void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.family; }

class CameraLogFlowTest : public CameraLogTaskTest, public testing::WithParamInterface<FlowCase> {};

TEST_P(CameraLogFlowTest, AsksForEachLogInTurnAndReportsItOnceCleared) {
    // The camera has to be changed before the run, because run() plays the whole dialogue in one
    // go.
    GetParam().arrange(printer_);
    run(GetParam().isRy57);
    EXPECT_EQ(flowOf(take()), GetParam().flow);
    EXPECT_EQ(service_.task(), nullptr);
    // The simulated camera's logs were filled in SetUp; finding them empty shows that the clear
    // requests took effect and were not merely sent.
    EXPECT_TRUE(camera().subTotalLog.empty());
    EXPECT_TRUE(camera().dateLog(CAMERA_LOG_DATE_TYPE::SHOOTING_DATE).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Families, CameraLogFlowTest,
    testing::Values(FlowCase{"without settings and filters", false,
                             concat({kStart, kSubTotal, kSubTotalReport, kDates, kEnd}), [](auto&) {}},
                    FlowCase{"with settings and filters", true,
                             concat({kStart, kSubTotal, kSettings, kSubTotalReport, kDates, kFilters, kEnd}),
                             [](auto&) {}},
                    // Nothing is fetched with the frame size of a log that
                    // has no bytes, so a camera may announce any.
                    FlowCase{"an empty log announced with frame size 0", false,
                             concat({kStart, kSubTotal, kSubTotalReport, kDates, kEnd}),
                             [](auto& printer) {
                                 // Position 13 counts no settings exchanges, so it holds only for
                                 // a run with isRy57 false. Two settings replies would shift each
                                 // date reply by two.
                                 printer.replaceReply(kReleaseDateStartReply, dateStartReply(0, 0));
                             }}),
    [](const auto& info) { return test::testName(info.param.family); });

TEST_F(CameraLogTaskTest, EachLogIsReportedDecodedAndTheSubTotalWithTheFavouriteSettings) {
    // Replaces the fixture's sub-total, which has the other family's layout; the log's layout must
    // match the flag passed to run().
    camera().subTotalLog = SubTotalLogInfoRy57::getTestValue(3);
    run(true);
    ASSERT_EQ(recorder_->subTotals.size(), 1u);
    // The cast yields null if the task decoded the bytes with the other family's type, so it
    // checks the choice of layout as well.
    const auto* subTotal = dynamic_cast<const SubTotalLogInfoRy57*>(recorder_->subTotals[0].get());
    ASSERT_NE(subTotal, nullptr);
    EXPECT_EQ(subTotal->recordTimes, 3u);
    EXPECT_EQ(subTotal->appVersionUPTimes, 3u) << "the last counter, in the last slice";
    ASSERT_NE(subTotal->settingsLog, nullptr);
    const SettingsLog& settings = *subTotal->settingsLog;
    EXPECT_TRUE(settings.isFavoriteExperienceEvenOnce);
    EXPECT_EQ((std::vector<int>{settings.favorite1A, settings.favorite1B, settings.favorite2A, settings.favorite2B,
                                settings.favorite3A, settings.favorite3B}),
              (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // One list per date type in the order of the requests. The empty release date log is still
    // reported, as an empty list in second place.
    EXPECT_THAT(recorder_->dates, ElementsAre(ElementsAre("2001010101", "2001010101"), IsEmpty(),
                                              ElementsAre("2024123123")));
    EXPECT_THAT(recorder_->filters, ElementsAre(ElementsAre("A01B01", "A01B01", "A01B01"), ElementsAre("A00B09")));
}

TEST_F(CameraLogTaskTest, TheOtherFamilysSubTotalIsReadByItsOwnLayoutWithoutSettings) {
    // With false the task sends neither settings nor filter requests, so the settings pointer
    // stays null and no filter report arrives.
    run(false);
    ASSERT_EQ(recorder_->subTotals.size(), 1u);
    const auto* subTotal = dynamic_cast<const SubTotalLogInfoVk4*>(recorder_->subTotals[0].get());
    ASSERT_NE(subTotal, nullptr);
    EXPECT_EQ(subTotal->synchronousSoundRecordTimes, 3u) << "the last counter";
    EXPECT_EQ(subTotal->settingsLog, nullptr);
    EXPECT_THAT(recorder_->filters, IsEmpty());
}

// The log text the task should hand over: each exchange of a log or settings
// command whose reply was of that command and OK, in order.
std::string acceptedExchanges(const std::vector<simulator::TranscriptEntry>& transcript) {
    std::string text;
    // Points into the transcript's entries, which stay unchanged for the whole call.
    const Bytes* request = nullptr;
    for (const simulator::TranscriptEntry& entry : transcript) {
        if (entry.kind == simulator::TranscriptEntry::Kind::request) {
            request = &entry.bytes;
            continue;
        }
        if (entry.kind != simulator::TranscriptEntry::Kind::reply || request == nullptr) {
            continue;
        }
        const Bytes& reply = entry.bytes;
        // Bytes 4 and 5 of a frame hold the command and byte 6 of a reply the result. In "61 42 00
        // 14 84 00 00" the command is 84 00 and the result 00.
        const bool sameCommand = reply[4] == (*request)[4] && reply[5] == (*request)[5];
        // The log commands share the first command byte 0x84, while the settings command is
        // matched by both bytes. This keeps the start's battery, connection and information
        // exchanges out of the text.
        const bool isLogCommand = reply[4] == 0x84 || SID::parse(reply[4], reply[5]) == SID::CAMERA_SETTINGS_GET;
        if (sameCommand && isLogCommand && reply[6] == rawValue(PelikoResult::OK)) {
            text += "\nRequest:" + hexBytes(*request) + "\nResponse:" + hexBytes(reply) + "\n";
        }
    }
    return text;
}

TEST_F(CameraLogTaskTest, TheFinalLogHoldsOnlyTheAcceptedLogAndSettingsExchangesInOrder) {
    // The stray reply arrives while the first slice is awaited. The task has to pass over it and
    // still accept the slice that follows.
    printer_.sendStrayReplyBefore(kFirstSubTotalSliceReply, simulator::replyFrame(SID::BLE_CONNECT, PelikoResult::OK));
    printer_.model().answerNextWith(SID::CAMERA_LOG_FILTER_START, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
    run(true);
    // The busy filter start is asked again only after a wait, so without advancing the clock the
    // task would not reach its end and no log would be handed over.
    scheduler_.advance(30s);
    ASSERT_EQ(recorder_->logs.size(), 1u);
    const std::string& log = recorder_->logs[0];
    EXPECT_EQ(log, acceptedExchanges(printer_.transcript()));
    std::size_t exchanges = 0;
    for (std::size_t at = log.find("Request:"); at != std::string::npos; at = log.find("Request:", at + 1)) {
        ++exchanges;
    }
    // That makes 5 + 2 + 8 + 6 = 21. The eight are three for the shooting dates, two for the empty
    // release dates and three for the print dates.
    EXPECT_EQ(exchanges, kSubTotal.size() + kSettings.size() + 8 + 6)
        << "eight date and six filter exchanges; neither the stray reply nor the busy one";
    // Searching backwards from position 0 can match only at the very beginning, so this tests for
    // a prefix.
    EXPECT_EQ(log.rfind("\nRequest:41 62 00 07 84 00 D1\nResponse:61 42 00 14 84 00 00", 0), 0u)
        << "the sub-total start comes first";
}

TEST_F(CameraLogTaskTest, ADataReplyInSeveralNotificationsIsJoinedIntoOne) {
    printer_.sendReplyInPieces(kFirstSubTotalSliceReply, 20);
    // Taken before the run, because the printer's list also holds the replies to the connection,
    // while the position constants count from the task's start.
    const std::size_t earlierReplies = printer_.replies().size();
    run(false);
    EXPECT_EQ(flowOf(take()), concat({kStart, kSubTotal, kSubTotalReport, kDates, kEnd}));
    ASSERT_EQ(recorder_->subTotals.size(), 1u);
    EXPECT_EQ(static_cast<const SubTotalLogInfoVk4&>(*recorder_->subTotals[0]).synchronousSoundRecordTimes, 3u);
    // The constant counts from 1 and the list from 0, hence the minus one.
    const Bytes wholeSlice = printer_.replies().at(earlierReplies + kFirstSubTotalSliceReply - 1);
    // Makes sure that the slice really was split: more than 60 bytes need at least four pieces of
    // 20.
    ASSERT_GT(wholeSlice.size(), 60u);
    EXPECT_NE(recorder_->logs.at(0).find("\nResponse:" + hexBytes(wholeSlice) + "\n"), std::string::npos);
}

TEST_F(CameraLogTaskTest, ABusyCameraIsReportedWithoutClosingAndAskedAgainAfterThePrintTime) {
    printer_.model().answerNextWith(SID::CAMERA_LOG_DATE_START, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
    run(false);
    Lines lines = take();
    const auto busy = std::find(lines.begin(), lines.end(), "1100 ms <- CAMERA_LOG_DATE_START NOW_PRINTING_ERROR");
    ASSERT_NE(busy, lines.end());
    // The error is the last line: no didEnd follows and nothing more is sent until the wait is
    // over.
    EXPECT_THAT(Lines(busy + 1, lines.end()), ElementsAre("1100 ms taskError (1100, C2, E0001) CAMERA_LOG"));
    EXPECT_NE(service_.task(), nullptr);
    scheduler_.advance(30s);
    const Lines again = take();
    ASSERT_FALSE(again.empty());
    // 1100 ms + 12 s + 3 s = 16100 ms. The task repeats only the refused request and does not
    // fetch the sub-total again.
    EXPECT_EQ(again.front(), "16100 ms -> CAMERA_LOG_DATE_START 00") << "the printer's 12 s print time and 3 s";
    EXPECT_EQ(again.back(), "16100 ms didEnd CAMERA_LOG");
}

struct RefusalCase {
    std::string description;
    std::function<void(simulator::SimulatedPrinter&)> arrange;
    std::string refusedReply;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.description; }

class CameraLogRefusalTest : public CameraLogTaskTest, public testing::WithParamInterface<RefusalCase> {};

// The refused replies all carry the result OK; it is their content that the task rejects. The last
// two lines still read 1100 ms after 30 s more, which shows that there is neither a retry nor a
// wait.
TEST_P(CameraLogRefusalTest, EndsTheTaskWithAClosingErrorAndSendsNothingMore) {
    GetParam().arrange(printer_);
    run(false);
    scheduler_.advance(30s);
    const Lines lines = take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(Lines(lines.end() - 2, lines.end()),
                ElementsAre("1100 ms <- " + GetParam().refusedReply + " OK", "1100 ms taskError " + kInvalidResponse +
                                                                                 " CAMERA_LOG"));
    EXPECT_EQ(service_.task(), nullptr);
    // A task closed by an error hands over no exchange text, not even for the exchanges it had
    // accepted.
    EXPECT_THAT(recorder_->logs, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    CamerasWord, CameraLogRefusalTest,
    testing::Values(
        RefusalCase{"a sub-total above 1 MiB",
                    [](auto& printer) {
                        // One byte above the limit, so the start reply is already refused and no
                        // slice is requested.
                        printer.model().cameraLogs().subTotalLog = Bytes(SlicedDownload::kLargestLog + 1, 0);
                    },
                    "CAMERA_LOG_SUBTOTAL_START"},
        RefusalCase{"a frame size of 0", [](auto& printer) { printer.model().cameraLogs().frameSize = 0; },
                    "CAMERA_LOG_SUBTOTAL_START"},
        RefusalCase{"a frame size of 65525", [](auto& printer) { printer.model().cameraLogs().frameSize = 65525; },
                    "CAMERA_LOG_SUBTOTAL_START"},
        RefusalCase{"a date log above 1 MiB",
                    [](auto& printer) {
                        // Only the announced total is too large; the frame size is the usual 64,
                        // so the refusal can come from nothing but the total.
                        printer.replaceReply(kShootingDateStartReply, dateStartReply(SlicedDownload::kLargestLog + 1, 64));
                    },
                    "CAMERA_LOG_DATE_START"},
        RefusalCase{"a date log of some bytes with frame size 0",
                    [](auto& printer) { printer.replaceReply(kShootingDateStartReply, dateStartReply(4, 0)); },
                    "CAMERA_LOG_DATE_START"},
        RefusalCase{"a slice other than the one asked for",
                    [](auto& printer) {
                        // The task asked for slice 0 and the reply names slice 1, with one byte of
                        // data so that it is not refused for being empty.
                        printer.replaceReply(kFirstSubTotalSliceReply,
                                             simulator::replyFrame(SID::CAMERA_LOG_SUBTOTAL_DATA, PelikoResult::OK,
                                                                   Bytes{0, 0, 0, 1, 0xAA}));
                    },
                    "CAMERA_LOG_SUBTOTAL_DATA"},
        RefusalCase{"a slice without bytes",
                    [](auto& printer) {
                        // The sequence number 0 is the right one, but no data follows it.
                        printer.replaceReply(kFirstSubTotalSliceReply,
                                             simulator::replyFrame(SID::CAMERA_LOG_SUBTOTAL_DATA, PelikoResult::OK,
                                                                   Bytes{0, 0, 0, 0}));
                    },
                    "CAMERA_LOG_SUBTOTAL_DATA"},
        RefusalCase{"a slice in pieces that add up to more than a frame can state",
                    [](auto& printer) {
                        // 65,524 bytes with their sequence number need 65,536 bytes, one past any length field.
                        simulator::CameraLogs& logs = printer.model().cameraLogs();
                        // One less than the 65525 refused at the start, so the start passes and
                        // the failure comes only when the pieces are joined.
                        logs.frameSize = 65524;
                        logs.subTotalLog = Bytes(65524, 1);
                        // 65,536 bytes in pieces of 4096 make 16 pieces.
                        printer.sendReplyInPieces(kFirstSubTotalSliceReply, 4096);
                    },
                    "CAMERA_LOG_SUBTOTAL_DATA"}),
    [](const auto& info) { return test::testName(info.param.description); });

TEST_F(CameraLogTaskTest, ASliceTheCameraRefusesInAWholeFrameEndsTheTaskAtOnce) {
    // Here the camera itself refuses, so the error carries its result SEQUENCE_ERROR under
    // PELIKO_ERROR, unlike an OK reply with unusable content, which gives INVALID_RESPONSE.
    printer_.model().answerNextWith(SID::CAMERA_LOG_SUBTOTAL_DATA, std::nullopt, PelikoResult::SEQUENCE_ERROR);
    run(false);
    scheduler_.advance(30s);
    const Lines lines = take();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(Lines(lines.end() - 2, lines.end()),
                ElementsAre("1100 ms <- CAMERA_LOG_SUBTOTAL_DATA result 82",
                            "1100 ms taskError " +
                                test::errorText(PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::SEQUENCE_ERROR,
                                                            supplementaryErrorrResult::UNKNOWN)) +
                                " CAMERA_LOG"));
    EXPECT_EQ(service_.task(), nullptr);
}

struct TimeOutCase {
    std::string description;
    std::function<void(simulator::SimulatedPrinter&)> arrange;
    std::string lastReply;
    // Counted from run(), which is at 1100 ms on the virtual clock.
    Scheduler::Duration timeOutAfterStart;
};

void PrintTo(const TimeOutCase& c, std::ostream* out) { *out << c.description; }

class CameraLogTimeOutTest : public CameraLogTaskTest, public testing::WithParamInterface<TimeOutCase> {};

TEST_P(CameraLogTimeOutTest, AReplyTheTaskCannotUseLeavesItWaitingFifteenSecondsAtMost) {
    GetParam().arrange(printer_);
    run(false);
    // Stops one millisecond short to show that the task is still waiting. take() empties the
    // dialogue, so the next take() holds only what the last millisecond brings.
    scheduler_.advance(GetParam().timeOutAfterStart - 1ms);
    const Lines lines = take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), GetParam().lastReply);
    scheduler_.advance(1ms);
    // The dialogue prints whole milliseconds, so the sum is brought to that unit: 39 s become
    // 39000 + 1100 = 40100 ms.
    const auto timeOutAt = std::chrono::duration_cast<std::chrono::milliseconds>(GetParam().timeOutAfterStart) + 1100ms;
    EXPECT_THAT(take(), ElementsAre(std::to_string(timeOutAt.count()) + " ms taskError " + kTimeOut + " CAMERA_LOG"));
    EXPECT_EQ(service_.task(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CameraLogTimeOutTest,
    testing::Values(
        TimeOutCase{"a split reply that never validates, 15 s after its last part",
                    [](auto& printer) {
                        // Each exchange takes 4 s: the first slice is asked for at
                        // 21100 ms and its spoilt reply arrives in pieces at 25100 ms.
                        printer.setReplyDelay(4s);
                        // The checksum can be judged only once the pieces are joined. The 15 s run
                        // from the last piece at 25100 ms to 40100 ms, 39 s after the start;
                        // counted from the request at 21100 ms they would end at 36100 ms.
                        printer.corruptChecksumOfReply(kFirstSubTotalSliceReply);
                        printer.sendReplyInPieces(kFirstSubTotalSliceReply, 20);
                    },
                    "25100 ms <- CAMERA_LOG_SUBTOTAL_DATA OK (bad checksum)", 39s},
        TimeOutCase{"a reply of another command, 15 s after the request",
                    [](auto& printer) {
                        // The foreign reply does not restart the wait, which runs from the request
                        // at 1100 ms to 16100 ms.
                        printer.replaceReply(kSubTotalStartReply,
                                             simulator::replyFrame(SID::BLE_CONNECT, PelikoResult::OK));
                    },
                    "1100 ms <- BLE_CONNECT OK", 15s}),
    [](const auto& info) { return test::testName(info.param.description); });

TEST_F(CameraLogTaskTest, TheSettingsExchangeEndsAfterTheSecondRequestWhateverTheCameraAnswers) {
    // The second settings request is answered as the first one.
    Bytes experience(9, 0);
    // Position 11: the sub-total takes replies 5 to 9 and the first settings answer is reply 10.
    printer_.replaceReply(kSubTotalStartReply + 6,
                          simulator::replyFrame(SID::CAMERA_SETTINGS_GET, PelikoResult::OK, experience));
    run(true);
    EXPECT_EQ(flowOf(take()), concat({kStart, kSubTotal, kSettings, kSubTotalReport, kDates, kFilters, kEnd}));
    ASSERT_EQ(recorder_->subTotals.size(), 1u);
    ASSERT_NE(recorder_->subTotals[0]->settingsLog, nullptr);
    // The camera's first answer says true, as set in SetUp, and the zeros of the second replace
    // it.
    EXPECT_FALSE(recorder_->subTotals[0]->settingsLog->isFavoriteExperienceEvenOnce) << "the second answer's";
}

} // namespace
} // namespace peliko
