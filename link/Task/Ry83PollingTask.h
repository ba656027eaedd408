#pragma once

#include "link/Task/Task.h"
#include "platform/dispatch/Scheduler.h"

#include <optional>

namespace peliko {

// The idle poller: while no other task runs it asks for the battery, then
// 0.1 s later for the printer's status, then 0.1 s later extends the
// printer's sleep time, once every period. It never becomes the service's
// running task and never starts: only its timer starts and stops. Every tick
// starts a chain of its own, whose request takes the place of one of the
// previous chain still unanswered. While it is stopped or a task runs, it
// writes nothing: not the next step of a chain under way, not a busy
// printer's retry, not a request still waiting for its turn on the air.
class Ry83PollingTask final : public Task {
public:
    static constexpr double kStepDelay = 0.1;
    static constexpr double kShortestInterval = 1.0;

    using Task::Task;

    // Polls every timeInterval seconds, or every second for a shorter (or no)
    // interval; a running poll is replaced.
    void startPolling(double timeInterval, bool extendSleepTime);
    void stopPolling();
    bool isPolling() const { return timer_.has_value(); }

    bool mayWrite() const override { return !mustWait() && Task::mayWrite(); }

private:
    bool mustWait() const;
    void poll(bool extendSleepTime);
    void askPrinterStatus(bool extendSleepTime);
    void extendSleep();

    Scheduler* timerScheduler_ = nullptr;
    std::optional<Scheduler::TimerId> timer_;
};

} // namespace peliko
