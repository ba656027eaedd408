#pragma once

#include "platform/dispatch/Scheduler.h"

#include <functional>
#include <map>
#include <utility>

namespace peliko::test {

// A scheduler in virtual time: nothing runs until the test advances the clock,
// then due work runs in time order, each at its own instant. Between pieces of
// work the event loop settles (settleEvents), so queued callbacks and local
// socket traffic run in the order a real event loop would give them.
class VirtualScheduler final : public Scheduler {
public:
    VirtualScheduler();

    Clock::time_point now() const override { return now_; }
    TimerId schedule(Duration delay, std::function<void()> work) override;
    TimerId scheduleRepeating(Duration interval, std::function<void()> work) override;
    void cancel(TimerId id) override;

    // Runs everything due up to now + duration, then leaves the clock there.
    void advance(Duration duration);
    // Runs what is due now (zero delays included) without moving the clock.
    void runDue() { advance(Duration::zero()); }

    // Time passed since the scheduler was made.
    Duration elapsed() const { return std::chrono::duration_cast<Duration>(now_ - start_); }
    std::size_t pendingCount() const { return queue_.size(); }

    // What runs between pieces of work; by default settleEvents().
    void setSettle(std::function<void()> settle) { settle_ = std::move(settle); }

private:
    struct Entry {
        TimerId id;
        Duration interval;
        bool repeating;
        std::function<void()> work;
    };
    using Key = std::pair<Clock::time_point, std::uint64_t>;

    TimerId add(Clock::time_point due, Duration interval, bool repeating, std::function<void()> work);

    Clock::time_point start_;
    Clock::time_point now_;
    std::map<Key, Entry> queue_;
    std::uint64_t sequence_ = 0;
    TimerId nextId_ = 1;
    std::function<void()> settle_;
};

} // namespace peliko::test
