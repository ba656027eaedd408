/*
 * Polls a camera-type printer for a waiting upload and, on request, downloads its picture, sound
 * and web address into one record. The poll is a timer whose tick runs a chain of status requests,
 * after which the delegate is told of an upload or the timer starts again. The download is a state
 * machine on sid: step() sends the request that sid names, the reply comes through replied() and
 * handleReply() to advance(), and that sets the next sid and steps again until the completion is
 * answered. The two meet in isRunning, which makes a tick do nothing, and in the timer, which a
 * handed-over record stops.
 */
#include "URLUploadTask.h"

#include "core/AsyncAfter.h"
#include "link/AudioMorviData.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "link/Service/PelikoService.h"
#include "protocol/Data/Request/URLUploadRequest.h"
#include "protocol/Data/Response/URLUploadResponse.h"

#include <cmath>

namespace peliko {
namespace {

// The content bits of an upload: picture, audio, web address, print image.
constexpr std::uint8_t kContentFlags = 0x0F;

bool isOK(const PelikoError& result) { return result.resultCode() == PelikoResult::OK; }

// Only picture and sound slices are collected from several notifications; a failure in another
// kind of reply is refused at once by replyFailed().
bool isSliceReply(const URLUploadResponse& reply) {
    return reply.sid() == SID::URL_PICTURE_UPLOAD || reply.sid() == SID::URL_AUDIO_UPLOAD;
}

} // namespace

URLUploadTask::URLUploadTask(PelikoService& service) : Task(service) {}

// The picture fills 0 to 35 and the sound 35 to 70, so the value does not fall back when the sound
// follows the picture. A picture half received gives 50 * 35 / 100 = 17, a sound half received 17
// + 35 = 52.
int URLUploadTask::progress() const {
    const float x = static_cast<float>(download.dataArray.size()) / static_cast<float>(download.totalSize) * 100.0f;
    // A total size of zero makes the quotient infinite or not a number, and converting either to
    // int is undefined, so it is caught before the cast.
    if (!std::isfinite(x)) {
        return 0;
    }
    const int part = static_cast<int>(x) * 35 / 100;
    return task == PelikoTask::URL_UPLOAD_PICTURE ? part : part + 35;
}

void URLUploadTask::startCheckAudioMorvi(double checkInterval) {
    // Written so that a not-a-number interval also polls every second.
    timeInterval = checkInterval > kShortestInterval ? checkInterval : kShortestInterval;
    // The old timer goes before checkVersion(), which may throw, so a failed start leaves no timer
    // and hasTimer() is false.
    stopCheckAudioMorvi();
    checkVersion();
    timerScheduler_ = &Scheduler::shared();
    timer_ = timerScheduler_->scheduleRepeating(Scheduler::seconds(timeInterval),
                                                [self = self<URLUploadTask>()] { self->poll(); });
    timerValid_ = true;
}

// Stops the ticks but keeps timer_, so that a poll round can tell a timer it paused itself from
// one the caller removed with stopCheckAudioMorvi().
void URLUploadTask::invalidateTimer() {
    if (timer_ && timerValid_) {
        timerScheduler_->cancel(*timer_);
    }
    timerValid_ = false;
}

void URLUploadTask::stopCheckAudioMorvi() {
    invalidateTimer();
    timer_.reset();
}

// A poll is one round of battery, printer and camera status; while it runs
// the timer stays stored but stopped, and the round decides whether it runs again.
void URLUploadTask::poll() {
    // The timer is left running here, so a tick that falls into another task or a download is
    // skipped and the next one tries again.
    if (service().task() || isRunning) {
        return;
    }
    // Stopped before the first request, since the replies may take longer than the interval and a
    // second round would then overlap this one.
    invalidateTimer();
    allowSendingAgain();
    task = PelikoTask::POLLING;
    // The result is ignored, so the round goes on to the printer status even after an error.
    getBatteryInfo(false, [self = self<URLUploadTask>()](const PelikoError&) {
        asyncAfter(kStepDelay, [self] { self->askPrinterStatus(); });
    });
}

void URLUploadTask::askPrinterStatus() {
    if (service().task()) {
        return;
    }
    // No timer means the poll was stopped during the delay, a valid one that it was started anew.
    // Either way this round is out of date and ends.
    if (hasTimer() && !timerValid_) {
        getPrinterInfo(false, false, [self = self<URLUploadTask>()](const PelikoError&) {
            asyncAfter(kStepDelay, [self] { self->askCameraStatus(); });
        });
    }
}

void URLUploadTask::askCameraStatus() {
    if (!hasTimer() || timerValid_) {
        return;
    }
    // Another task began during the delay, so the round is given up and the timer started again
    // for a later one.
    if (service().task()) {
        pollAgain();
        return;
    }
    getCameraInfo([self = self<URLUploadTask>()](const PelikoError& result) { self->cameraStatusReplied(result); });
}

// Ends the round. With an upload waiting, the timer stays stopped, so the same upload is not
// reported at each interval. Otherwise, also after an error or when another task has begun, the
// poll starts again, provided its timer is still stored and stopped.
void URLUploadTask::cameraStatusReplied(const PelikoError& result) {
    const BTConnectionService& link = central();
    const bool hasUpload = isOK(result) && isPrinterConnected() && link.isSupportInfoFetched && link.info &&
                           link.cameraInfo && link.cameraInfo->uploadNumber > 0;
    if (hasUpload && !service().task() && hasTimer() && !timerValid_) {
        service().report([](PelikoServiceDelegate& delegate, PelikoService& service) {
            delegate.pelikoService(service, PelikoResult::OK);
        });
        return;
    }
    if (hasTimer() && !timerValid_) {
        pollAgain();
    }
}

// isRunning is cleared first because poll() skips its ticks while it is set.
void URLUploadTask::pollAgain() {
    isRunning = false;
    try {
        startCheckAudioMorvi(timeInterval);
    } catch (const PelikoError&) {
        // The next time-out of the data channel, or the caller, starts the poll again.
    }
}

void URLUploadTask::getAudioMorvi() {
    if (!isIdle()) {
        return;
    }
    // This both picks the first request and makes isIdle() false, so a second call during the
    // download returns at the check above.
    sid = SID::URL_UPLOAD_INFO;
    const bool wasRunning = isRunning;
    try {
        startTask();
    } catch (const PelikoError&) {
        // A download that never started must not keep every later one from starting.
        sid = SID::URL_UPLOAD_DATA_COMPLETE;
        isRunning = wasRunning;
        throw;
    }
}

// Asks for battery, connection settings, battery and camera information in turn, then lets step()
// send the first download request. The checks before the chain throw to the caller; a bad result
// inside it ends in becomeIdle() instead, as the caller has long returned.
void URLUploadTask::startTask() {
    Task::startTask();
    checkVersion();
    task = PelikoTask::URL_UPLOAD;
    tempResponse.reset();
    // A download that finds nothing must not send or hand over the previous one's record.
    audioMorviData.reset();
    allowSendingAgain();
    const auto self = this->self<URLUploadTask>();
    const auto unlessOK = [self](const PelikoError& result) {
        if (!isOK(result)) {
            self->becomeIdle();
            return true;
        }
        return false;
    };
    getBatteryInfo(true, [self, unlessOK](const PelikoError& result) {
        if (unlessOK(result)) {
            return;
        }
        // The result of the settings is ignored, but the battery request after them is checked and
        // ends the download if it fails.
        self->bleConnectSettings([self, unlessOK](const PelikoError&) {
            self->getBatteryInfo(true, [self, unlessOK](const PelikoError& result) {
                if (unlessOK(result)) {
                    return;
                }
                self->getCameraInfo([self, unlessOK](const PelikoError& result) {
                    if (unlessOK(result)) {
                        return;
                    }
                    self->step();
                    asyncAfter(kPollAfterDownloadStart, [self] {
                        try {
                            // If no poll was ever started, timeInterval is still 0 here and is
                            // raised to 1.0.
                            self->startCheckAudioMorvi(self->timeInterval);
                        } catch (const PelikoError&) {
                            // The download goes on without the poll.
                        }
                    });
                });
            });
        });
    });
}

// A download that ended, one way or another, leaves the task ready for the next.
void URLUploadTask::becomeIdle() {
    sid = SID::URL_UPLOAD_DATA_COMPLETE;
    tempResponse.reset();
    isRunning = false;
}

void URLUploadTask::taskErrorDelegate(bool closeTask, const PelikoError& taskError) {
    Task::taskErrorDelegate(closeTask, taskError);
    // Asked after the base class has handled the error. Only a closing error makes the task idle;
    // after another one sid stays, and the download can go on.
    if (hasReportedClosingError()) {
        becomeIdle();
    }
}

// Sends the one request that sid names. Start and address requests carry the record's index and
// slice requests the sequence number kept in download, so both must be up to date before the call.
void URLUploadTask::step() {
    URLUploadRequest request(sid);
    const std::optional<std::uint32_t> dbIndex =
        audioMorviData ? std::optional<std::uint32_t>(audioMorviData->dbIndex) : std::nullopt;
    if (sid == SID::URL_PICTURE_UPLOAD_START || sid == SID::URL_AUDIO_UPLOAD_START || sid == SID::URL_UPLOAD_ADDRESS) {
        request.setDBIndex(dbIndex);
    } else if (sid == SID::URL_PICTURE_UPLOAD || sid == SID::URL_AUDIO_UPLOAD) {
        request.setSequenceNumber(download.sequenceNumber);
    } else if (sid == SID::URL_UPLOAD_DATA_COMPLETE) {
        // The frame is always whole: zeros stand for a record there is not.
        request.setDBIndex(dbIndex.value_or(0));
        request.data.push_back(audioMorviData ? audioMorviData->uploadFileInformation : 0);
    }
    send(request, [self = self<URLUploadTask>()](const std::optional<Bytes>& data) { self->replied(data); });
}

// While a slice is being collected, the joined bytes are read as a whole after each part, and as
// long as they are not usable the task waits for more. Absent or empty data is not joined but goes
// straight to handleReply().
void URLUploadTask::replied(const std::optional<Bytes>& data) {
    if (!tempResponse.isCollecting() || !data || data->empty()) {
        handleReply(data);
        return;
    }
    try {
        tempResponse.join(*data);
    } catch (const PelikoError& tooLong) {
        taskErrorDelegate(true, tooLong);
        return;
    }
    const ReplyReading<URLUploadResponse> joined(sid, [&] { return URLUploadResponse(sid, tempResponse.bytes()); });
    if (!joined.isUsable()) {
        watchForTheRestOfTheReply();
        return;
    }
    handleReply(tempResponse.take());
}

// Sorts replies three ways: one that gives no reply object is refused while the task waits for
// another, one with a failure goes to replyFailed(), and a good one moves the download on.
void URLUploadTask::handleReply(const std::optional<Bytes>& data) {
    const ReplyReading<URLUploadResponse> reading(sid, [&] { return URLUploadResponse(sid, data); });
    if (!reading.reply()) {
        refuseReply(*reading.failure(), Refusal::awaitAnotherReply);
        return;
    }
    if (const auto& failure = reading.failure()) {
        replyFailed(*reading.reply(), *failure);
        return;
    }
    tempResponse.reset();
    // A PelikoError from the next step would otherwise escape to whoever delivered the reply; here
    // it ends the download.
    try {
        advance(*reading.reply());
    } catch (const PelikoError& refusal) {
        taskErrorDelegate(true, refusal);
    }
}

void URLUploadTask::replyFailed(const URLUploadResponse& reply, const ReplyFailure& failure) {
    // The busy answer is ruled out first, so that it leads to a retry and is not kept as the first
    // part of a slice.
    if (failure.error.resultCode() != PelikoResult::NOW_PRINTING_ERROR && isSliceReply(reply) &&
        SplitReply::mayContinue(reply, failure.error)) {
        tempResponse.begin(reply.array());
        watchForTheRestOfTheReply();
    } else {
        // A busy camera is asked again once its print is done.
        refuseReply(failure, Refusal::endTask, [self = self<URLUploadTask>()] { self->step(); });
    }
}

// Chooses by the reply's own sid and sets the member to the next request. With all contents
// present the order is picture, sound, address, completion, and absent ones are left out.
void URLUploadTask::advance(const URLUploadResponse& reply) {
    const SID& answered = reply.sid();
    if (answered == SID::URL_UPLOAD_INFO) {
        // Higher bits do not count as content: 0x10 & 0x0F is 0 and goes straight to the
        // completion without a record, while 0x12 & 0x0F is 2 and creates one.
        if ((reply.uploadFileInformation() & kContentFlags) == 0) {
            sid = SID::URL_UPLOAD_DATA_COMPLETE;
        } else {
            audioMorviData = std::make_shared<AudioMorviData>();
            audioMorviData->setResponseData(reply);
            if (audioMorviData->isPictureDataAvailable() || audioMorviData->isPrintImageAvailable()) {
                sid = SID::URL_PICTURE_UPLOAD_START;
            } else if (audioMorviData->isAudioDataAvailable()) {
                sid = SID::URL_AUDIO_UPLOAD_START;
            } else {
                sid = SID::URL_UPLOAD_ADDRESS;
            }
        }
        step();
    } else if (answered == SID::URL_PICTURE_UPLOAD_START) {
        startSlices(reply, PelikoTask::URL_UPLOAD_PICTURE, SID::URL_PICTURE_UPLOAD);
    } else if (answered == SID::URL_PICTURE_UPLOAD) {
        appendSlice(reply, SID::URL_PICTURE_UPLOAD_END);
    } else if (answered == SID::URL_PICTURE_UPLOAD_END) {
        afterPicture();
    } else if (answered == SID::URL_AUDIO_UPLOAD_START) {
        startSlices(reply, PelikoTask::URL_UPLOAD_AUDIO, SID::URL_AUDIO_UPLOAD);
    } else if (answered == SID::URL_AUDIO_UPLOAD) {
        appendSlice(reply, SID::URL_AUDIO_UPLOAD_END);
    } else if (answered == SID::URL_AUDIO_UPLOAD_END) {
        afterAudio();
    } else if (answered == SID::URL_UPLOAD_ADDRESS) {
        sid = SID::URL_UPLOAD_DATA_COMPLETE;
        // With an address, the delegate gets the record here with false, before the completion is
        // sent, and again from finish() with true. Without one, only finish() hands it over.
        if (audioMorviData) {
            audioMorviData->urlData = reply.data();
            invalidateTimer();
            reportDownloaded(false);
        }
        step();
    } else if (answered == SID::URL_UPLOAD_DATA_COMPLETE) {
        finish();
    }
}

// task is set before progress() needs it to pick its range, and download is started before step()
// reads its sequence number.
void URLUploadTask::startSlices(const URLUploadResponse& reply, PelikoTask kind, const SID& slices) {
    task = kind;
    download.start(reply.totalSize(), reply.frameSize());
    sid = slices;
    startTaskDelegate();
    step();
}

void URLUploadTask::appendSlice(const URLUploadResponse& reply, const SID& end) {
    download.append(reply.sequenceNumber(), reply.data());
    taskRunningDelegate(progress());
    // Until the download is complete sid stays as it is, so step() asks for another slice.
    if (download.isComplete()) {
        sid = end;
    }
    step();
}

void URLUploadTask::afterPicture() {
    if (audioMorviData) {
        // Stored now, because a sound that follows uses the same download object.
        audioMorviData->pictureData = download.dataArray;
    }
    if (audioMorviData && audioMorviData->isAudioDataAvailable()) {
        sid = SID::URL_AUDIO_UPLOAD_START;
    } else if (audioMorviData && audioMorviData->isUrlAddressAvailable()) {
        sid = SID::URL_UPLOAD_ADDRESS;
    } else {
        sid = SID::URL_UPLOAD_DATA_COMPLETE;
    }
    step();
}

void URLUploadTask::afterAudio() {
    if (audioMorviData) {
        audioMorviData->audioData = download.dataArray;
    }
    sid = audioMorviData && audioMorviData->isUrlAddressAvailable() ? SID::URL_UPLOAD_ADDRESS
                                                                    : SID::URL_UPLOAD_DATA_COMPLETE;
    step();
}

// The end is reported first; the reply to the camera request, good or bad, then clears isRunning
// and hands over the record. If nothing was found there is no record, and the timer is left as it
// is.
void URLUploadTask::finish() {
    task = PelikoTask::URL_UPLOAD;
    endTaskDelegate();
    getCameraInfo([self = self<URLUploadTask>()](const PelikoError&) {
        // Idle again, so that the next upload is downloaded when asked for.
        self->isRunning = false;
        if (self->audioMorviData) {
            self->invalidateTimer();
            self->reportDownloaded(true);
        }
    });
}

void URLUploadTask::reportDownloaded(bool isDataCompleted) {
    // This copy holds the record through the call, even if the delegate starts a new download,
    // which resets audioMorviData.
    const std::shared_ptr<AudioMorviData> record = audioMorviData;
    service().report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
        delegate.pelikoService(service, record, isDataCompleted);
    });
}

} // namespace peliko
