/*
 * Keeps timers in a map sorted by due time, then by a running sequence number, so work due at one
 * instant runs in the order it was queued. advance() takes entries from the front, moves the clock
 * to each and settles the event loop, before the first and after each.
 */
#include "VirtualScheduler.h"

#include "tests/support/EventLoop.h"

namespace peliko::test {

VirtualScheduler::VirtualScheduler()
    : start_(Clock::time_point{} + std::chrono::hours(1)), now_(start_),
      settle_(settleEvents) {}

Scheduler::TimerId VirtualScheduler::schedule(Duration delay, std::function<void()> work) {
    return add(now_ + delay, delay, false, std::move(work));
}

Scheduler::TimerId VirtualScheduler::scheduleRepeating(Duration interval, std::function<void()> work) {
    return add(now_ + interval, interval, true, std::move(work));
}

Scheduler::TimerId VirtualScheduler::add(Clock::time_point due, Duration interval, bool repeating,
                                         std::function<void()> work) {
    const TimerId id = nextId_++;
    queue_.emplace(Key{due, sequence_++}, Entry{id, interval, repeating, std::move(work)});
    return id;
}

void VirtualScheduler::cancel(TimerId id) {
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
        if (it->second.id == id) {
            queue_.erase(it);
            return;
        }
    }
}

void VirtualScheduler::advance(Duration duration) {
    const Clock::time_point target = now_ + duration;
    settle_();
    // Read afresh each round, so work queued meanwhile runs too if due.
    while (!queue_.empty() && queue_.begin()->first.first <= target) {
        // Taken out before it runs, so the work may cancel its own timer or schedule more without
        // destroying the function being executed.
        auto node = queue_.extract(queue_.begin());
        now_ = node.key().first;
        Entry& entry = node.mapped();
        if (entry.repeating) {
            // Keeps its id, so cancel() from inside the work still finds it.
            queue_.emplace(Key{now_ + entry.interval, sequence_++}, entry);
        }
        entry.work();
        settle_();
    }
    now_ = target;
}

} // namespace peliko::test
