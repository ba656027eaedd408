#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace peliko {

// The main queue's timers and the steady clock, behind one interface so that
// tests run the link's 15 s, 30 s and 6 s timers in virtual time. Every piece
// of work runs later on the main thread's event loop, never inside the call
// that scheduled it, even with a zero delay.
class Scheduler {
public:
    using Clock = std::chrono::steady_clock;
    using Duration = std::chrono::milliseconds;
    using TimerId = std::uint64_t;

    virtual ~Scheduler() = default;

    virtual Clock::time_point now() const = 0;

    // Runs `work` once after `delay`.
    virtual TimerId schedule(Duration delay, std::function<void()> work) = 0;
    // Runs `work` every `interval`, the first time one interval from now, without drift.
    virtual TimerId scheduleRepeating(Duration interval, std::function<void()> work) = 0;
    // Stops a timer; an unknown or finished one is ignored.
    virtual void cancel(TimerId id) = 0;

    // The scheduler of the main queue: the event loop's precise timers unless
    // a ScopedScheduler has put another in place.
    static Scheduler& shared();

    // A delay given in seconds, as the timers of the printer link are, to the millisecond.
    static Duration seconds(double value);
};

// Puts a scheduler in place of the shared one for its lifetime.
class ScopedScheduler {
public:
    explicit ScopedScheduler(Scheduler& scheduler);
    ~ScopedScheduler();

    ScopedScheduler(const ScopedScheduler&) = delete;
    ScopedScheduler& operator=(const ScopedScheduler&) = delete;

private:
    Scheduler* previous_;
};

} // namespace peliko
