/*
 * Tests the timers on the real Qt event loop, the swapping of the shared scheduler, and the
 * virtual clock that other tests can move by hand. The Qt tests have to turn the event loop
 * themselves, since no application loop is running; the virtual ones run due work inside
 * advance().
 */
#include "platform/dispatch/QtScheduler.h"
#include "tests/support/VirtualScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(QtScheduler, ZeroDelayRunsOnALaterTurnOfTheEventLoop) {
    QtScheduler scheduler;
    std::vector<std::string> order;
    scheduler.schedule(0ms, [&] { order.push_back("delayed"); });
    order.push_back("caller");
    QElapsedTimer waited;
    waited.start();
    // The limit of 5000 ms turns a timer that never fires into a failed check instead of a hang.
    while (order.size() < 2 && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_THAT(order, ElementsAre("caller", "delayed"));
}

TEST(QtScheduler, RepeatsUntilCancelledAndACancelledTimerNeverRuns) {
    QtScheduler scheduler;
    int ticks = 0;
    bool cancelledRan = false;
    const auto cancelled = scheduler.schedule(1ms, [&] { cancelledRan = true; });
    scheduler.cancel(cancelled);
    // Declared ahead of the callback, which captures it by reference and cancels by it. The id is
    // assigned before the event loop turns, so the third tick sees the real one.
    Scheduler::TimerId repeating = 0;
    repeating = scheduler.scheduleRepeating(2ms, [&] {
        if (++ticks == 3) {
            scheduler.cancel(repeating);
        }
    });
    QElapsedTimer waited;
    waited.start();
    // Runs the full 100 ms instead of stopping at three ticks, so that a tick after the cancel
    // would still be counted.
    while (waited.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(cancelledRan);
}

TEST(SharedScheduler, IsTheOneInPlaceWhileScoped) {
    test::VirtualScheduler virtualTime;
    Scheduler* before = &Scheduler::shared();
    {
        ScopedScheduler scope(virtualTime);
        EXPECT_EQ(&Scheduler::shared(), &virtualTime);
    }
    EXPECT_EQ(&Scheduler::shared(), before);
}

// 0.1 and 0.8 have no exact binary form, yet must not come out a millisecond short.
TEST(SharedScheduler, SecondsBecomeExactMilliseconds) {
    EXPECT_EQ(Scheduler::seconds(0.1), 100ms);
    EXPECT_EQ(Scheduler::seconds(0.8), 800ms);
    EXPECT_EQ(Scheduler::seconds(15.0), 15000ms);
    EXPECT_EQ(Scheduler::seconds(0.0), 0ms);
}

TEST(VirtualScheduler, RunsDueWorkInTimeOrderAtItsOwnInstant) {
    test::VirtualScheduler scheduler;
    using Run = std::pair<std::string, long>;
    std::vector<Run> runs;
    const auto record = [&](std::string name) {
        // The name is copied because this callback runs after record() has returned.
        return [&, name] { runs.emplace_back(name, static_cast<long>(scheduler.elapsed().count())); };
    };
    scheduler.schedule(1500ms, record("late"));
    scheduler.schedule(100ms, record("early"));
    scheduler.schedule(100ms, record("early, second"));
    const auto repeating = scheduler.scheduleRepeating(1000ms, record("tick"));
    // Runs at 0 and counts its 200 ms from there, so "nested" is due at 200, between work that was
    // scheduled before it.
    scheduler.schedule(0ms, [&] { scheduler.schedule(200ms, record("nested")); });

    // Work due exactly at the end still runs, hence the tick at 2000. After the cancel, the next
    // 5000 ms add no run but still move the clock to 7000.
    scheduler.advance(2000ms);
    scheduler.cancel(repeating);
    scheduler.advance(5000ms);

    EXPECT_THAT(runs, ElementsAre(Run{"early", 100}, Run{"early, second", 100}, Run{"nested", 200},
                                  Run{"tick", 1000}, Run{"late", 1500}, Run{"tick", 2000}));
    EXPECT_EQ(scheduler.elapsed(), 7000ms);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace peliko
