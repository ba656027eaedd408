/*
 * Runs one-shot and repeating work on QTimers, each kept in a map under the number that cancels
 * it. Both kinds share one start path; a one-shot timer leaves the map before its work runs. A
 * static pointer lets a scoped scheduler stand in for the default one.
 */
#include "QtScheduler.h"

#include <QTimer>

#include <cmath>

namespace peliko {

QtScheduler::~QtScheduler() = default;

Scheduler::TimerId QtScheduler::schedule(Duration delay, std::function<void()> work) {
    return start(delay, true, std::move(work));
}

Scheduler::TimerId QtScheduler::scheduleRepeating(Duration interval, std::function<void()> work) {
    return start(interval, false, std::move(work));
}

Scheduler::TimerId QtScheduler::start(Duration interval, bool singleShot, std::function<void()> work) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer(&context_);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(singleShot);
    // A negative delay counts as zero.
    timer->setInterval(static_cast<int>(std::max<Duration::rep>(interval.count(), 0)));
    QObject::connect(timer, &QTimer::timeout, &context_, [this, id, singleShot, work = std::move(work)] {
        if (!singleShot) {
            work();
            return;
        }
        // The timer goes before the work runs, so that work may schedule or
        // cancel freely; the work itself is kept alive by this copy.
        const auto keep = work;
        cancel(id);
        keep();
    });
    timers_.emplace(id, timer);
    timer->start();
    return id;
}

void QtScheduler::cancel(TimerId id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) {
        return;
    }
    found->second->stop();
    // Deletion waits for the event loop because repeating work may cancel its own timer, which is
    // still emitting its signal at that moment.
    found->second->deleteLater();
    timers_.erase(found);
}

namespace {
Scheduler*& installed() {
    static Scheduler* scheduler = nullptr;
    return scheduler;
}
} // namespace

Scheduler& Scheduler::shared() {
    if (Scheduler* scheduler = installed()) {
        return *scheduler;
    }
    static QtScheduler mainQueue;
    return mainQueue;
}

// Rounds to the nearest millisecond: 0.25 gives 250, 0.0004 gives 0.
Scheduler::Duration Scheduler::seconds(double value) { return Duration(std::llround(value * 1000.0)); }

ScopedScheduler::ScopedScheduler(Scheduler& scheduler) : previous_(installed()) { installed() = &scheduler; }

// Nested scopes must end in reverse order, or an outdated pointer is put back.
ScopedScheduler::~ScopedScheduler() { installed() = previous_; }

} // namespace peliko
