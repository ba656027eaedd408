#pragma once

#include "link/Task/SlicedDownload.h"
#include "link/Task/SplitReply.h"
#include "link/Task/Task.h"
#include "platform/dispatch/Scheduler.h"

#include <memory>
#include <optional>

namespace peliko {

class AudioMorviData;
class URLUploadResponse;

// What a camera-type device holds for the user: a picture, a sound and a web
// address. The task polls the camera until it tells of a waiting upload, and
// on request downloads the upload frame by frame into one record, which it
// hands to the printer service's delegate at the end. The printer service
// keeps one such task for the whole run; it is never the service's running
// task, so it is used again for every poll and download.
class URLUploadTask final : public Task {
public:
    static constexpr double kStepDelay = 0.1;
    // A shorter (or no) poll interval polls every second.
    static constexpr double kShortestInterval = 1.0;
    // How long after the first download request the poll starts again.
    static constexpr double kPollAfterDownloadStart = 2.0;

    explicit URLUploadTask(PelikoService& service);

    // Polls every checkInterval seconds from now on, a running poll replaced;
    // throws PelikoError from the device check, and then nothing is scheduled.
    void startCheckAudioMorvi(double checkInterval);
    void stopCheckAudioMorvi();
    // Downloads the waiting upload, when no download is under way; throws
    // PelikoError from the start and device checks, and then stays idle.
    void getAudioMorvi();
    // The download's information requests, then its first frame, without the idle check.
    void startTask() override;
    void taskErrorDelegate(bool closeTask, const PelikoError& taskError) override;

    bool isIdle() const { return sid == SID::URL_UPLOAD_DATA_COMPLETE; }
    // The poll timer was started and not stopped since. While a poll round
    // runs, and after an upload was found or handed over, it stays stored
    // but no longer runs (not valid).
    bool hasTimer() const { return timer_.has_value(); }
    bool isTimerValid() const { return timerValid_; }

    // The poll interval in seconds.
    double timeInterval = 0;
    // The record being filled.
    std::shared_ptr<AudioMorviData> audioMorviData;
    // The picture or sound being collected.
    SlicedDownload download{SlicedDownload::kLargestUpload};
    // The next step of the download; URL_UPLOAD_DATA_COMPLETE while idle.
    SID sid = SID::URL_UPLOAD_DATA_COMPLETE;
    // A data reply that comes in several notifications.
    SplitReply tempResponse;

private:
    int progress() const;

    void invalidateTimer();
    void poll();
    void askPrinterStatus();
    void askCameraStatus();
    void cameraStatusReplied(const PelikoError& result);
    void pollAgain();

    void becomeIdle();
    void step();
    void replied(const std::optional<Bytes>& data);
    void handleReply(const std::optional<Bytes>& data);
    void replyFailed(const URLUploadResponse& reply, const ReplyFailure& failure);
    void advance(const URLUploadResponse& reply);
    void startSlices(const URLUploadResponse& reply, PelikoTask kind, const SID& slices);
    void appendSlice(const URLUploadResponse& reply, const SID& end);
    void afterPicture();
    void afterAudio();
    void finish();
    void reportDownloaded(bool isDataCompleted);

    Scheduler* timerScheduler_ = nullptr;
    std::optional<Scheduler::TimerId> timer_;
    bool timerValid_ = false;
};

} // namespace peliko
