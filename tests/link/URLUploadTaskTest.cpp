/*
 * Polls a simulated camera for a waiting upload and downloads its picture, sound and web address
 * in virtual time. The poll and the download share one upload task, which the service keeps beside
 * its own task: they must not run at once, and an error in one leaves the other alone. A poll has
 * to be started before a download can be asked for, and it stops once it finds something. The
 * tests read the time-stamped dialogue through filters, and the finished records from the
 * delegate.
 */
#include "link/AudioMorviData.h"
#include "link/Service/BTConnectionService.h"
#include "link/Task/URLUploadTask.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/link/RecordingPrinterService.h"
#include "tools/simulated_printer/ReplyFrame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::ElementsAre;
using testing::IsEmpty;
using test::countingBytes;
using test::refusal;

// The view of a literal leaves out its closing NUL, so the bytes hold the text alone.
Bytes textBytes(std::string_view text) { return {text.begin(), text.end()}; }

// Builds the text a report or refusal must show. The result stays unknown where the error does not
// come from a reply of the camera, as with a time-out.
std::string failure(PelikoErrorCode code, PelikoResult result = PelikoResult::UNKNOWN) {
    return test::errorText(PelikoError(code, result, supplementaryErrorrResult::UNKNOWN));
}


// The payload is a zero byte, the total size and the frame size, 9 bytes in all. The sizes are
// free, so a test can announce values that do not match the waiting picture.
Bytes startReply(std::uint32_t totalSize, std::uint32_t frameSize) {
    Bytes payload{0};
    appendUInt32(payload, totalSize);
    appendUInt32(payload, frameSize);
    return simulator::replyFrame(SID::URL_PICTURE_UPLOAD_START, PelikoResult::OK, payload);
}

// The sequence number takes the first 4 bytes and the slice the rest; with empty data the number
// stands alone.
Bytes sliceReply(std::uint32_t sequenceNumber, const Bytes& data) {
    Bytes payload;
    appendUInt32(payload, sequenceNumber);
    payload.insert(payload.end(), data.begin(), data.end());
    return simulator::replyFrame(SID::URL_PICTURE_UPLOAD, PelikoResult::OK, payload);
}

// The requests and the reports, without the replies and the information requests' own end reports.
Lines requestsAndReports(const Lines& lines) {
    Lines kept;
    for (const std::string& line : lines) {
        // Task errors of information requests end in INFO too, but not in "didEnd INFO", so they
        // are kept.
        if (line.find(" <- ") == std::string::npos && !line.ends_with("didEnd INFO")) {
            kept.push_back(line);
        }
    }
    return kept;
}

// Reading stops at the first character that is no digit: "16100 ms taskError" gives 16100. A line
// without a leading number throws.
long millisecondsOf(const std::string& line) { return std::stol(line); }

// The lines that hold `part`.
Lines matching(const Lines& lines, std::string_view part) {
    Lines kept;
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            kept.push_back(line);
        }
    }
    return kept;
}

// A camera with one upload waiting: a picture of 1,000 bytes and a sound of
// 500, both in slices of 400, and a web address.
class URLUploadTaskTest : public test::PrinterServiceFixture {
protected:
    // Replies from the download's start: battery, connection settings,
    // battery, camera, upload information, picture start, then the slices.
    static constexpr std::size_t kPictureStartReply = 6;
    // Fault numbers count from the moment they are set, so they belong right before
    // getAudioMorvi(); a request in between would shift them.
    static constexpr std::size_t kFirstSliceReply = 7;

    // The base sets up the printer first, and these values then turn it into a camera. The 0x05
    // matters: with 0x01 the same model is refused as not supported. Tests may still change the
    // settings until they connect.
    void SetUp() override {
        PrinterServiceFixture::SetUp();
        settings().modelNumber = "WN3";
        settings().supportFunctionInfo = 0x05;
        settings().uploadNumber = 1;
        uploads().upload = kUpload;
    }

    simulator::CameraUploads& uploads() { return printer_.model().uploads(); }
    // The service has no upload task until a poll has been accepted, so this may be used only
    // after connectAndPoll().
    URLUploadTask& uploadTask() { return *service_.audioMorviTask; }
    const std::vector<std::shared_ptr<AudioMorviData>>& downloaded() const { return delegate_->downloadedUploads; }

    // Connected at 1,100 ms, the poll started and not yet ticked, the dialogue empty.
    void connectAndPoll(double interval = 10.0) {
        // The default of 10 s puts the first tick at 11,100 ms, beyond the tests that finish their
        // downloads within a few seconds.
        connectAndFetch();
        service_.startCheckAudioMorvi(interval);
        // Empties the dialogue of the fetch, so later checks begin with the poll or the download.
        take();
    }

    // The requests from URL_UPLOAD_INFO on, without their times.
    static Lines uploadRequests(const Lines& lines) {
        Lines kept;
        bool started = false;
        for (const std::string& line : lines) {
            // Once set, the flag stays set, and the line that sets it is kept as well. The
            // information requests made beforehand drop out, which puts URL_UPLOAD_INFO at index
            // 0.
            started = started || line.find("-> URL_UPLOAD_INFO") != std::string::npos;
            if (started && line.find(" -> ") != std::string::npos) {
                // Cutting at the arrow drops the time stamp, so the same expectation fits a
                // download at any moment.
                kept.push_back(line.substr(line.find("-> ")));
            }
        }
        return kept;
    }

    // Index 7, content flags 0x07, then picture, sound and address. The two byte runs start at 1
    // and at 9, so a picture stored as the sound would be noticed.
    const simulator::CameraUploads::Upload kUpload{
        textBytes("IMG_0001.JPG"), 7, 0x07, countingBytes(1000, 1), countingBytes(500, 9), textBytes("https://example.com/a")};
};

// The first tick comes at 1,100 + 2,000 = 3,100 ms and the three requests follow 100 ms apart. No
// further round appears up to 11,100 ms.
TEST_F(URLUploadTaskTest, APollFindsAWaitingUploadReportsItAndStops) {
    connectAndPoll(2.0);
    scheduler_.advance(10s);
    EXPECT_EQ(requestsAndReports(take()), (Lines{
        "3100 ms -> SUPPORT_FUNCTION_INFO 01",
        "3200 ms -> SUPPORT_FUNCTION_INFO 02",
        "3300 ms -> SUPPORT_FUNCTION_INFO 04",
        "3300 ms didFoundAudioMorvi OK",
    }));
    // The timer object stays after the find, but it no longer fires; a new poll has to be started
    // by the service.
    EXPECT_TRUE(uploadTask().hasTimer());
    EXPECT_FALSE(uploadTask().isTimerValid());
}

// A round takes 200 ms, and the interval counts from its end: 3,300 + 2,000 = 5,300 ms for the
// next round, whose third request falls at 5,500 ms.
TEST_F(URLUploadTaskTest, ACameraWithoutUploadsIsPolledAgainAtTheInterval) {
    settings().uploadNumber = 0;
    connectAndPoll(2.0);
    scheduler_.advance(7s);
    // Each round starts the timer again when it ends.
    EXPECT_EQ(matching(take(), "-> SUPPORT_FUNCTION_INFO 04"), (Lines{
        "3300 ms -> SUPPORT_FUNCTION_INFO 04",
        "5500 ms -> SUPPORT_FUNCTION_INFO 04",
        "7700 ms -> SUPPORT_FUNCTION_INFO 04",
    }));
}

TEST_F(URLUploadTaskTest, PollsAtLeastEverySecond) {
    const struct {
        // The times are written as if the poll began at 1,100 ms, so 2,100 means a wait of 1,000
        // ms and 2,600 one of 1,500 ms. Zero, negative values and NaN get the same minimum as 0.2.
        double interval;
        long firstPoll;
    } cases[] = {{0.2, 2100}, {0.0, 2100}, {-4.0, 2100}, {NAN, 2100}, {1.5, 2600}};
    connectAndFetch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        // Ends the poll of the row before, so its ticks cannot be taken for those of this row.
        service_.stopCheckAudioMorvi();
        take();
        // The clock runs on from row to row, so the wait is measured from here and not from a
        // fixed time.
        const long now = std::chrono::duration_cast<std::chrono::milliseconds>(scheduler_.elapsed()).count();
        service_.startCheckAudioMorvi(c.interval);
        scheduler_.advance(1900ms);
        const Lines polls = matching(take(), "-> SUPPORT_FUNCTION_INFO 01");
        ASSERT_FALSE(polls.empty());
        EXPECT_EQ(millisecondsOf(polls.front()) - now, c.firstPoll - 1100);
    }
}

// The unanswered status request keeps the service's task in place. Up to 11,100 ms the poll ticks
// every second and sends nothing, so the two do not mix their requests.
TEST_F(URLUploadTaskTest, ThePollYieldsToTheServicesTask) {
    connectAndPoll(1.0);
    printer_.silenceAfter(0);
    service_.getPrinterInfo();
    scheduler_.advance(10s);
    EXPECT_EQ(requestsAndReports(take()), (Lines{"1100 ms -> SUPPORT_FUNCTION_INFO 02"}));
    // The silent printer times the service's task out; then the poll has its turn.
    printer_.speakAgain();
    // This runs to 18,100 ms: past the time-out of the service's task at 16,100 ms and a whole
    // polling round after it.
    scheduler_.advance(7s);
    const Lines lines = requestsAndReports(take());
    EXPECT_THAT(matching(lines, "taskError"), ElementsAre("16100 ms taskError " +
                                                          failure(PelikoErrorCode::PELIKO_TIME_OUT_ERROR) + " INFO"));
    // The tick of 16,100 ms still found the task; the next one polls.
    EXPECT_THAT(matching(lines, "didFoundAudioMorvi"), ElementsAre("17300 ms didFoundAudioMorvi OK"));
}

// Replies come without delay, so the whole download happens at 1,100 ms and the order of lines is
// what counts. The picture takes the first 35 points of progress: slices of 400, 400 and 200 bytes
// out of 1,000 give 14, 28 and 35. The sound takes the next 35: 400 of 500 bytes give 35 + 28 =
// 63, and the last 100 give 70.
TEST_F(URLUploadTaskTest, AFullDownloadAsksForEveryPartInOrderAndHandsOverTheRecord) {
    connectAndPoll();
    service_.getAudioMorvi();
    // The task counts as running from the call on, before the scheduler has moved.
    EXPECT_TRUE(service_.isTaskRunning());
    scheduler_.advance(1s);
    const Lines lines = requestsAndReports(take());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{
        "1100 ms -> SUPPORT_FUNCTION_INFO 01",
        "1100 ms -> BLE_CONNECT 00 0C 00 0C 00 00 01 90",
        "1100 ms -> SUPPORT_FUNCTION_INFO 01",
        "1100 ms -> SUPPORT_FUNCTION_INFO 04",
    }));
    EXPECT_EQ(Lines(lines.begin() + 4, lines.end()), (Lines{
        "1100 ms -> URL_UPLOAD_INFO",
        "1100 ms -> URL_PICTURE_UPLOAD_START 00 00 00 07",
        "1100 ms didStart URL_UPLOAD_PICTURE",
        "1100 ms -> URL_PICTURE_UPLOAD 00 00 00 00",
        "1100 ms taskRunning 14 URL_UPLOAD_PICTURE",
        "1100 ms -> URL_PICTURE_UPLOAD 00 00 00 01",
        "1100 ms taskRunning 28 URL_UPLOAD_PICTURE",
        "1100 ms -> URL_PICTURE_UPLOAD 00 00 00 02",
        "1100 ms taskRunning 35 URL_UPLOAD_PICTURE",
        "1100 ms -> URL_PICTURE_UPLOAD_END",
        "1100 ms -> URL_AUDIO_UPLOAD_START 00 00 00 07",
        "1100 ms didStart URL_UPLOAD_AUDIO",
        "1100 ms -> URL_AUDIO_UPLOAD 00 00 00 00",
        "1100 ms taskRunning 63 URL_UPLOAD_AUDIO",
        "1100 ms -> URL_AUDIO_UPLOAD 00 00 00 01",
        "1100 ms taskRunning 70 URL_UPLOAD_AUDIO",
        "1100 ms -> URL_AUDIO_UPLOAD_END",
        "1100 ms -> URL_UPLOAD_ADDRESS 00 00 00 07",
        "1100 ms didFinishDownloadingAudioMorvi false",
        // Always the whole frame: index and content flags.
        "1100 ms -> URL_UPLOAD_DATA_COMPLETE 00 00 00 07 07",
        "1100 ms didEnd URL_UPLOAD",
        "1100 ms -> SUPPORT_FUNCTION_INFO 04",
        "1100 ms didFinishDownloadingAudioMorvi true",
    }));
    // One download hands over its record twice, with false before the camera is told of the
    // completion and with true at the end. Both reports carry the same object.
    ASSERT_EQ(downloaded().size(), 2u);
    EXPECT_EQ(downloaded()[0], downloaded()[1]);
    const AudioMorviData& record = *downloaded()[1];
    Bytes name = kUpload.fileName;
    // The name field is 20 bytes wide, so the 12 characters of the name are followed by 8 zeros.
    name.resize(20, 0);
    EXPECT_EQ(record.fileNameData, name);
    EXPECT_EQ(record.dbIndex, 7u);
    EXPECT_EQ(record.uploadFileInformation, 0x07);
    EXPECT_EQ(record.pictureData, kUpload.picture);
    EXPECT_EQ(record.audioData, kUpload.audio);
    EXPECT_EQ(record.urlData, kUpload.url);
    // The camera was told the upload is done with.
    EXPECT_FALSE(uploads().upload);
    EXPECT_EQ(settings().uploadNumber, 0);
    EXPECT_FALSE(service_.isTaskRunning());
    EXPECT_TRUE(uploadTask().isIdle());
}

// Encodes a record that came through a real download and decodes it again. The copy is tested
// before its fields are read, since decode() can return nothing.
TEST_F(URLUploadTaskTest, TheDownloadedRecordSurvivesItsArchiveForm) {
    connectAndPoll();
    service_.getAudioMorvi();
    scheduler_.advance(1s);
    ASSERT_FALSE(downloaded().empty());
    const AudioMorviData& record = *downloaded().back();
    const auto copy = AudioMorviData::decode(record.encode());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->fileNameData, record.fileNameData);
    EXPECT_EQ(copy->pictureData, record.pictureData);
    EXPECT_EQ(copy->audioData, record.audioData);
    EXPECT_EQ(copy->urlData, record.urlData);
    EXPECT_EQ(copy->dbIndex, record.dbIndex);
    EXPECT_EQ(copy->uploadFileInformation, record.uploadFileInformation);
}

TEST_F(URLUploadTaskTest, TheContentFlagsChooseTheFirstPart) {
    // Bit 02 alone starts with the sound and bit 04 alone with the address. A value of 08 has
    // neither and still starts with the picture; only 00 skips to the completion.
    const struct {
        std::uint8_t flags;
        const char* next;
    } cases[] = {
        {0x02, "-> URL_AUDIO_UPLOAD_START 00 00 00 07"},
        {0x04, "-> URL_UPLOAD_ADDRESS 00 00 00 07"},
        {0x08, "-> URL_PICTURE_UPLOAD_START 00 00 00 07"},
        // Nothing to fetch: the completion still goes out whole, with zeros.
        {0x00, "-> URL_UPLOAD_DATA_COMPLETE 00 00 00 00 00"},
    };
    connectAndPoll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        // A completed download removes the upload from the camera, so each row puts it back before
        // changing the flags.
        uploads().upload = kUpload;
        uploads().upload->flags = c.flags;
        service_.getAudioMorvi();
        scheduler_.advance(1s);
        const Lines lines = take();
        const Lines requests = uploadRequests(lines);
        ASSERT_GE(requests.size(), 2u);
        // Index 0 is URL_UPLOAD_INFO, whose reply carries the flags; index 1 is the first request
        // chosen by them.
        EXPECT_EQ(requests[1], c.next);
        EXPECT_THAT(matching(lines, "<- URL_UPLOAD_DATA_COMPLETE"), ElementsAre(testing::EndsWith("OK")));
        EXPECT_TRUE(uploadTask().isIdle());
    }
}

TEST_F(URLUploadTaskTest, ADataFrameInSeveralNotificationsIsReadOnceFromTheJoinedBytes) {
    connectAndPoll();
    printer_.sendReplyInPieces(kFirstSliceReply, 10);
    service_.getAudioMorvi();
    scheduler_.advance(1s);
    // Five progress lines are the same as for an undivided reply: the pieces of the first slice
    // count once, when the frame is complete.
    EXPECT_THAT(matching(take(), "taskRunning"), ElementsAre(testing::HasSubstr("14 URL_UPLOAD_PICTURE"),
                                                              testing::HasSubstr("28 URL_UPLOAD_PICTURE"),
                                                              testing::HasSubstr("35 URL_UPLOAD_PICTURE"),
                                                              testing::HasSubstr("63 URL_UPLOAD_AUDIO"),
                                                              testing::HasSubstr("70 URL_UPLOAD_AUDIO")));
    ASSERT_FALSE(downloaded().empty());
    EXPECT_EQ(downloaded().back()->pictureData, kUpload.picture);
}

// Six replies of 2 s each come first, so the slice is asked for at 1,100 + 12,000 = 13,100 ms and
// times out at 30,100 ms. The 40 s leave time for the poll to find the upload again.
TEST_F(URLUploadTaskTest, ASplitFrameThatNeverHoldsTimesOutAfterItsLastPartAndTheTaskIsIdleAgain) {
    connectAndPoll(1.0);
    printer_.setReplyDelay(2s);
    printer_.corruptChecksumOfReply(kFirstSliceReply);
    printer_.sendReplyInPieces(kFirstSliceReply, 10);
    service_.getAudioMorvi();
    scheduler_.advance(40s);
    const Lines lines = take();
    const Lines asked = matching(lines, "-> URL_PICTURE_UPLOAD 00 00 00 00");
    const Lines errors = matching(lines, "taskError");
    // One request means that a frame with a bad checksum is not asked for again; the task waits
    // until the time-out.
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], testing::EndsWith(failure(PelikoErrorCode::PELIKO_TIME_OUT_ERROR) + " URL_UPLOAD_PICTURE"));
    // The parts arrive 2 s after the request; the time-out falls 15 s after them.
    EXPECT_EQ(millisecondsOf(errors[0]) - millisecondsOf(asked[0]), 17000);
    EXPECT_TRUE(uploadTask().isIdle());
    EXPECT_FALSE(uploadTask().isRunning);
    // The upload is still waiting, so the poll finds it again, and it can be downloaded.
    EXPECT_THAT(matching(lines, "didFoundAudioMorvi"), testing::Not(IsEmpty()));
    // Without the delay the second download fits into the one second given to it.
    printer_.setReplyDelay(0ms);
    service_.getAudioMorvi();
    scheduler_.advance(1s);
    ASSERT_FALSE(downloaded().empty());
    EXPECT_EQ(downloaded().back()->pictureData, kUpload.picture);
}

// A result other than busy is final: the refused slice is the last upload request, and no
// completion is sent, so the camera is not told that its upload is done with.
TEST_F(URLUploadTaskTest, ASliceTheCameraRefusesEndsTheDownloadAtOnce) {
    connectAndPoll();
    printer_.model().answerNextWith(SID::URL_PICTURE_UPLOAD, std::nullopt, PelikoResult::SEQUENCE_ERROR);
    service_.getAudioMorvi();
    scheduler_.advance(1s);
    const Lines lines = take();
    EXPECT_THAT(matching(lines, "taskError"),
                ElementsAre("1100 ms taskError " +
                            failure(PelikoErrorCode::PELIKO_ERROR, PelikoResult::SEQUENCE_ERROR) +
                            " URL_UPLOAD_PICTURE"));
    EXPECT_EQ(uploadRequests(lines).back(), "-> URL_PICTURE_UPLOAD 00 00 00 00");
    EXPECT_TRUE(uploadTask().isIdle());
}

// Slices of an upload are repeated after a busy answer, unlike the data packets of a print. The
// download then carries on from that slice to a complete picture: 1,100 + 15,000 = 16,100 ms.
TEST_F(URLUploadTaskTest, ABusyCameraIsAskedForTheSameSliceAgainAfterThePrintTime) {
    connectAndPoll();
    printer_.model().answerNextWith(SID::URL_PICTURE_UPLOAD, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
    service_.getAudioMorvi();
    scheduler_.advance(20s);
    const Lines lines = take();
    EXPECT_THAT(matching(lines, "taskError"),
                ElementsAre("1100 ms taskError " + failure(PelikoErrorCode::PELIKO_ERROR,
                                                           PelikoResult::NOW_PRINTING_ERROR) +
                            " URL_UPLOAD_PICTURE"));
    // The print time is the status reply's 12 s plus 3.
    EXPECT_THAT(matching(lines, "-> URL_PICTURE_UPLOAD 00 00 00 00"),
                ElementsAre("1100 ms -> URL_PICTURE_UPLOAD 00 00 00 00", "16100 ms -> URL_PICTURE_UPLOAD 00 00 00 00"));
    ASSERT_FALSE(downloaded().empty());
    EXPECT_EQ(downloaded().back()->pictureData, kUpload.picture);
}

// Both limits are tried at the last accepted value and one above it. A row names the reply to
// replace and the request that must follow; a null pointer stands for a reply that must be
// refused. Six rows of 1 s end at 7,100 ms, ahead of the first poll at 11,100 ms.
TEST_F(URLUploadTaskTest, AnnouncedSizesAndSlicesAreCheckedBeforeAnythingIsKept) {
    const std::uint32_t largest = 32u * 1024 * 1024;
    const struct {
        const char* name;
        std::size_t reply;
        Bytes frame;
        const char* nextRequest;
    } cases[] = {
        {"largest size and frame", kPictureStartReply, startReply(largest, 65524), "-> URL_PICTURE_UPLOAD 00 00 00 00"},
        {"size over 32 MiB", kPictureStartReply, startReply(largest + 1, 400), nullptr},
        {"frame size 0", kPictureStartReply, startReply(1000, 0), nullptr},
        {"frame size over 65,524", kPictureStartReply, startReply(1000, 65525), nullptr},
        {"another slice", kFirstSliceReply, sliceReply(1, countingBytes(400, 1)), nullptr},
        {"a slice without bytes", kFirstSliceReply, sliceReply(0, {}), nullptr},
    };
    connectAndPoll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uploads().upload = kUpload;
        // In the fifth row the slice has the right 400 bytes but number 1 where 0 was asked for,
        // so the number alone is what gets it refused.
        printer_.replaceReply(c.reply, c.frame);
        service_.getAudioMorvi();
        scheduler_.advance(1s);
        const Lines lines = take();
        const Lines requests = uploadRequests(lines);
        const Lines errors = matching(lines, "taskError");
        // The replies say OK, so the refusal is the task's own and carries no result of the
        // camera.
        const std::string refused = failure(PelikoErrorCode::INVALID_RESPONSE) + " URL_UPLOAD_PICTURE";
        if (c.nextRequest) {
            // The camera's own slices end this download later, by its refusal.
            EXPECT_THAT(errors, testing::Each(testing::Not(testing::EndsWith(refused))));
            ASSERT_GT(requests.size(), c.reply - 4);
            // The requests start with the fifth of the download, so the one after reply n has
            // index n - 4. For the start reply, 6, that is index 2: information, start, first
            // slice.
            EXPECT_EQ(requests[c.reply - 4], c.nextRequest);
            continue;
        }
        // A single error shows that a refused reply closes the download at once, without a second
        // report from a later time-out.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], testing::EndsWith(refused));
        // Nothing is asked for after the refused reply.
        EXPECT_EQ(requests.size(), c.reply - 4);
        EXPECT_TRUE(uploadTask().isIdle());
        EXPECT_FALSE(uploadTask().isRunning);
    }
}

TEST_F(URLUploadTaskTest, ARefusedOrFinishedDownloadLeavesTheTaskReadyForTheNextUpload) {
    connectAndPoll();
    // Marks the task as busy by hand. The service must then refuse the download without leaving
    // the task half started, and the mark has to be taken away again before the real one.
    uploadTask().isRunning = true;
    EXPECT_EQ(refusal([&] { service_.getAudioMorvi(); }),
              failure(PelikoErrorCode::PELIKO_ERROR, PelikoResult::OTHER_USERS_IN_USE));
    EXPECT_TRUE(uploadTask().isIdle());
    uploadTask().isRunning = false;
    service_.getAudioMorvi();
    scheduler_.advance(1s);
    // Two reports belong to one download, so the second one brings the total to four.
    ASSERT_EQ(downloaded().size(), 2u);

    // A second upload arrives: the poll, started again, finds it and it is downloaded too.
    simulator::CameraUploads::Upload second = kUpload;
    // Another index and a picture of just 10 bytes, less than one slice, keep this record distinct
    // from the first.
    second.dbIndex = 8;
    second.picture = countingBytes(10, 200);
    uploads().upload = second;
    // The finished download set the camera's count to 0, and a poll goes by that count, so a new
    // upload needs both the record and the number.
    settings().uploadNumber = 1;
    service_.startCheckAudioMorvi(1.0);
    scheduler_.advance(4s);
    EXPECT_THAT(matching(take(), "didFoundAudioMorvi"), testing::Not(IsEmpty()));
    service_.getAudioMorvi();
    scheduler_.advance(1s);
    ASSERT_EQ(downloaded().size(), 4u);
    EXPECT_EQ(downloaded().back()->dbIndex, 8u);
    EXPECT_EQ(downloaded().back()->pictureData, second.picture);
}

// The expected list holds no taskError although the filter would keep one: a poll that times out
// is not reported but tried again, at 18,100 + 2,000 = 20,100 ms.
TEST_F(URLUploadTaskTest, APollWhoseRequestTimesOutIsStartedAgain) {
    connectAndPoll(2.0);
    printer_.silenceAfter(0);
    // This passes the tick at 3,100 ms while the camera is silent; its answering again afterwards
    // does not bring the missed reply back.
    scheduler_.advance(3s);
    printer_.speakAgain();
    scheduler_.advance(20s);
    // The unanswered request times out at 18,100 ms; the poll runs again one interval later.
    EXPECT_EQ(requestsAndReports(take()), (Lines{
        "3100 ms -> SUPPORT_FUNCTION_INFO 01",
        "20100 ms -> SUPPORT_FUNCTION_INFO 01",
        "20200 ms -> SUPPORT_FUNCTION_INFO 02",
        "20300 ms -> SUPPORT_FUNCTION_INFO 04",
        "20300 ms didFoundAudioMorvi OK",
    }));
}

TEST_F(URLUploadTaskTest, TheUploadTasksClosingErrorLeavesTheServicesTaskAlone) {
    connectAndPoll();
    // Silence keeps the service's task waiting, so it is still there when the upload task reports.
    printer_.silenceAfter(0);
    service_.getPrinterInfo();
    const auto held = service_.task();
    // Without this check the comparison at the end would also hold for two null pointers.
    ASSERT_TRUE(held);
    uploadTask().taskErrorDelegate(true, PelikoError(PelikoErrorCode::INVALID_RESPONSE, PelikoResult::UNKNOWN,
                                                     supplementaryErrorrResult::UNKNOWN));
    EXPECT_EQ(service_.task(), held);
}

// Two different refusals: without a connection neither poll nor download may start, and with one
// the download still has to wait for the service's own task. The upload task stays idle, so it can
// be used once the other has ended.
TEST_F(URLUploadTaskTest, TheServiceRefusesAnUploadPollOrDownloadItCannotRun) {
    EXPECT_EQ(refusal([&] { service_.startCheckAudioMorvi(1.0); }), failure(PelikoErrorCode::FAIL_TO_CONNECT));
    EXPECT_EQ(refusal([&] { service_.getAudioMorvi(); }), failure(PelikoErrorCode::FAIL_TO_CONNECT));
    connectAndPoll();
    printer_.silenceAfter(0);
    service_.getPrinterInfo();
    EXPECT_EQ(refusal([&] { service_.getAudioMorvi(); }), failure(PelikoErrorCode::CONCURRENT_REQUEST));
    EXPECT_TRUE(uploadTask().isIdle());
}

// A device for which polling must be refused, by its model or by its support information.
struct RefusedCamera {
    const char* name;
    const char* model;
    std::uint8_t supportFunctionInfo;
};

void PrintTo(const RefusedCamera& c, std::ostream* out) { *out << c.name; }

// Inherits a set-up that describes a capable camera; the test overwrites model and support
// information before connecting, since the fetch reads them.
class URLUploadPollRefusal : public URLUploadTaskTest, public testing::WithParamInterface<RefusedCamera> {};

TEST_P(URLUploadPollRefusal, IsNotSupported) {
    settings().modelNumber = GetParam().model;
    settings().supportFunctionInfo = GetParam().supportFunctionInfo;
    connectAndFetch();
    EXPECT_EQ(refusal([&] { service_.startCheckAudioMorvi(1.0); }), failure(PelikoErrorCode::NOT_SUPPORTED));
    // The refusal comes before an upload task is created, so the service is left without one.
    EXPECT_FALSE(service_.audioMorviTask);
}

// The printer has the right 0x05 but the wrong model, and the camera the right model but 0x01. The
// names are used unchanged as test names, so they may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Devices, URLUploadPollRefusal,
                         testing::Values(RefusedCamera{"printer", "QZ731", 0x05},
                                         RefusedCamera{"camera_without_uploads", "WN3", 0x01}),
                         [](const testing::TestParamInfo<RefusedCamera>& info) { return info.param.name; });

} // namespace
} // namespace peliko
