/*
 * Asks an idle printer for its battery and status at a fixed period and, if wanted, extends its
 * sleep time. The timer calls poll(), whose completion schedules askPrinterStatus(), whose
 * completion may schedule extendSleep(). mustWait() is tested again before each of these steps,
 * since a task may start or polling may stop during a request or a delay.
 */
#include "Ry83PollingTask.h"

#include "core/AsyncAfter.h"
#include "link/Service/PelikoService.h"
#include "protocol/Data/Request/SettingsRequests.h"
#include "protocol/Data/Response/AutoSleepSettingsResponse.h"

namespace peliko {

void Ry83PollingTask::startPolling(double timeInterval, bool extendSleepTime) {
    stopPolling();
    // Written so that a not-a-number interval also polls every second.
    const double interval = timeInterval > kShortestInterval ? timeInterval : kShortestInterval;
    // Remembered so that stopPolling() cancels the timer id on the scheduler that issued it.
    timerScheduler_ = &Scheduler::shared();
    timer_ = timerScheduler_->scheduleRepeating(
        Scheduler::seconds(interval),
        [self = self<Ry83PollingTask>(), extendSleepTime] { self->poll(extendSleepTime); });
}

void Ry83PollingTask::stopPolling() {
    if (timer_) {
        timerScheduler_->cancel(*timer_);
        timer_.reset();
    }
}

// isPolling() is part of the test so that a delayed step left over from a stopped poll does
// nothing.
bool Ry83PollingTask::mustWait() const { return service().task() != nullptr || isRunning || !isPolling(); }

void Ry83PollingTask::poll(bool extendSleepTime) {
    if (mustWait()) {
        return;
    }
    task = PelikoTask::AUTO_SLEEP_EXTEND;
    // The result is ignored, so the status is asked for even when the battery query failed.
    getBatteryInfo(false, [self = self<Ry83PollingTask>(), extendSleepTime](const PelikoError&) {
        asyncAfter(kStepDelay, [self, extendSleepTime] { self->askPrinterStatus(extendSleepTime); });
    });
}

void Ry83PollingTask::askPrinterStatus(bool extendSleepTime) {
    if (mustWait()) {
        return;
    }
    getPrinterInfo(false, false, [self = self<Ry83PollingTask>(), extendSleepTime](const PelikoError&) {
        asyncAfter(kStepDelay, [self, extendSleepTime] {
            if (extendSleepTime && !self->mustWait()) {
                self->extendSleep();
            }
        });
    });
}

void Ry83PollingTask::extendSleep() {
    const AutoSleepInfo extension(AutoSleepSettingsMode::EXTEND_CURRENT_SLEEP_SETTING);
    AutoSleepSettingsRequest request(extension);
    send(request, [self = self<Ry83PollingTask>()](const std::optional<Bytes>& data) {
        // The reply is read for its line in the communication log only:
        // whether the printer extended its sleep time changes nothing here.
        const ReplyReading<AutoSleepSettingsResponse> logged(SID::AUTO_SLEEP_SETTINGS,
                                                             [&] { return AutoSleepSettingsResponse(data); });
    });
}

} // namespace peliko
