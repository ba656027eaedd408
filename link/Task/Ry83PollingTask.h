#pragma once

#include "link/Task/Task.h"
#include "platform/dispatch/Scheduler.h"

#include <optional>

namespace peliko {

// The idle poller: while no other task runs it asks for the battery, then
// 0.1 s later for the printer's status, then 0.1 s later extends the
// printer's sleep time, once every period. It never becomes the service's
// running task and never starts: only its timer starts and stops, and a chain
// under way when it stops asks nothing more. Every tick starts a chain of its
// own; the data channel hands each reply to the request written last.
class Ry83PollingTask final : public Task {
public:
    static constexpr double kStepDelay = 0.1;
    static constexpr double kShortestInterval = 1.0;

    using Task::Task;

    // Polls every timeInterval seconds, or every second for a shorter (or no)
    // interval; a running poll is replaced.
    void startPolling(double timeInterval, bool extendSleepTime);
    void stopPolling();
    // Polls again as it was last started, when it was started and has been stopped.
    void resumePolling();
    bool isPolling() const { return timer_.has_value(); }

private:
    struct Poll {
        double timeInterval;
        bool extendSleepTime;
    };

    bool mustWait() const;
    void poll(bool extendSleepTime);
    void askPrinterStatus(bool extendSleepTime);
    void extendSleep();

    Scheduler* timerScheduler_ = nullptr;
    std::optional<Scheduler::TimerId> timer_;
    std::optional<Poll> lastStarted_;
};

} // namespace peliko
