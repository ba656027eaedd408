/*
 * Fills in the camera's side of the shared update sequence through overridden hooks. Battery
 * checks guard the start and the programming step, and a cancel request is noticed at a packet
 * reply or between two steps. The backup phase raises the data channel's static time-out and runs
 * a repeating timer, and endBackupPhase undoes both. Failures that abandon the update pass through
 * abortAndSendError, which sends the shut-down before it reports the error.
 */
#include "FirmwareCameraTask.h"

#include "core/Log.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "protocol/Data/Request/SettingsRequests.h"

#include <algorithm>

namespace peliko {
namespace {

// The shut-down that abandons an update.
constexpr std::uint8_t kAbortPattern = 0;

bool isOK(const PelikoError& result) { return result.resultCode() == PelikoResult::OK; }

PelikoError batteryShortage() {
    return {PelikoErrorCode::PELIKO_ERROR, PelikoResult::BATTERY_SHORTAGE, supplementaryErrorrResult::UNKNOWN};
}

} // namespace

FirmwareCameraTask::FirmwareCameraTask(PelikoService& service) : FirmwareUpdateTask(service) {}

FirmwareCameraTask::FirmwareCameraTask(PelikoService& service, ByteView firmwareData)
    : FirmwareUpdateTask(service, firmwareData) {
    // The bytes are copied as they are and writeAddress stays 0. The MTU is only the first frame
    // size; the reply to the announce replaces it.
    data.emplace(Bytes(firmwareData.begin(), firmwareData.end()), SID::FIRMWARE_DOWNLOAD,
                 static_cast<std::int64_t>(central().mtu));
}

// The backup phase is ended only once a closing error has been reported, so an error that leaves
// the task open keeps the timer and the raised time-out.
void FirmwareCameraTask::taskErrorDelegate(bool closeTask, const PelikoError& taskError) {
    FirmwareUpdateTask::taskErrorDelegate(closeTask, taskError);
    if (hasReportedClosingError()) {
        endBackupPhase();
    }
}

// False as well when no camera information is held, so an unknown battery level counts as too low.
bool FirmwareCameraTask::hasBattery(std::initializer_list<BATTERY_LEVEL> levels) const {
    const auto& camera = central().cameraInfo;
    return camera && std::find(levels.begin(), levels.end(), camera->batteryRemainingAmountType) != levels.end();
}

void FirmwareCameraTask::checkBeforeTransfer(Proceed transfer) {
    getBatteryInfo(true, [self = self<FirmwareCameraTask>(), transfer = std::move(transfer)](const PelikoError& result) {
        if (!isOK(result)) {
            return;
        }
        if (!self->hasBattery({BATTERY_LEVEL::BATTERY_FULL})) {
            self->taskErrorDelegate(true, batteryShortage());
            return;
        }
        transfer();
    });
}

void FirmwareCameraTask::checkBetweenSteps(Proceed proceed) {
    getPrinterInfo(false, true,
                   [self = self<FirmwareCameraTask>(), proceed = std::move(proceed)](const PelikoError& result) {
                       // Cancellation is tested before the result, so a cancelled update reports
                       // CANCELLED even when the status request failed too.
                       if (self->isCancelled) {
                           self->abortAndSendError(PelikoError(PelikoErrorCode::CANCELLED));
                       } else if (isOK(result)) {
                           proceed();
                       } else {
                           self->abortAndSendError(result);
                       }
                   });
}

bool FirmwareCameraTask::stopsAtPacketReply() {
    if (!isCancelled) {
        return false;
    }
    abortAndSendError(PelikoError(PelikoErrorCode::CANCELLED));
    return true;
}

void FirmwareCameraTask::backupStarted(const FirmwareResponse& reply) {
    // An announced time of 30 gives a time-out of 60. The value is shared by the whole data
    // channel, so endBackupPhase has to put it back.
    BTDataService::timeout = 2 * reply.endTime();
    timerScheduler_ = &Scheduler::shared();
    backupTimer = timerScheduler_->scheduleRepeating(Scheduler::seconds(kBackupProgressInterval),
                                                     [self = self<FirmwareCameraTask>()] {
                                                         self->reportBackupProgress();
                                                     });
}

// A camera that drops the connection leaves no reply to end the backup on,
// so the timer notices it.
void FirmwareCameraTask::reportBackupProgress() {
    // Only the timer and time-out end here; the status poll runs separately and decides how the
    // update ends.
    if (!isPrinterConnected()) {
        endBackupPhase();
        return;
    }
    taskRunningDelegate(firmwareResponse ? progressTowards(*firmwareResponse) : 100);
}

void FirmwareCameraTask::backupFinished() {
    endBackupPhase();
    getBatteryInfo(false, [self = self<FirmwareCameraTask>()](const PelikoError& result) {
        if (!isOK(result)) {
            self->abortAndSendError(result);
        } else if (self->hasBattery({BATTERY_LEVEL::BATTERY_FULL, BATTERY_LEVEL::BATTERY_HALF})) {
            self->sendUpdateRequest();
        } else {
            self->abortAndSendError(batteryShortage());
        }
    });
}

// The timer's presence marks the phase as open, which makes repeated calls harmless: the second
// one finds no timer and returns.
void FirmwareCameraTask::endBackupPhase() {
    if (!backupTimer) {
        return;
    }
    timerScheduler_->cancel(*backupTimer);
    backupTimer.reset();
    BTDataService::timeout = BTDataService::kDefaultTimeout;
}

void FirmwareCameraTask::abortAndSendError(const PelikoError& err) {
    endBackupPhase();
    // With this code nextStep matches no branch, so it can send no further update step.
    sid = SID::SHUT_DOWN;
    AbortRequest request(kAbortPattern);
    // The reply is ignored, even an empty one: `err`, the reason for the abort, is what gets
    // reported.
    send(request, [self = self<FirmwareCameraTask>(), err](const std::optional<Bytes>&) {
        self->isCancelled = false;
        self->taskErrorDelegate(true, err);
    });
}

void FirmwareCameraTask::comparingProgramRequestNumbers(std::optional<std::uint16_t> stored, std::uint16_t replied) {
    Log::file("FWCameraTask: firmwareProgramRequestNumber = " + (stored ? std::to_string(*stored) : "(none)") +
              ", response-firmwareProgramRequestNumber = " + std::to_string(replied));
}

} // namespace peliko
