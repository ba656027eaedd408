/*
 * Checks when delayed callbacks run, first on a virtual clock that moves as the test advances it,
 * then on the real Qt event loop. The virtual part installs its scheduler for one scope, so the
 * second test gets the ordinary one and has to pump events itself.
 */
#include "core/AsyncAfter.h"
#include "tests/support/VirtualScheduler.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(AsyncAfter, RunsOnceAtExactlyItsDeadlineAndNeverInsideTheCall) {
    test::VirtualScheduler scheduler;
    const ScopedScheduler scope(scheduler);
    std::vector<std::pair<std::string, long>> runs;
    // The name is copied into the inner lambda because the parameter is gone by the time the
    // callback runs.
    const auto record = [&](std::string name) {
        return [&, name] { runs.emplace_back(name, static_cast<long>(scheduler.elapsed().count())); };
    };

    asyncAfter(1.5, record("1.5 s"));
    asyncAfter(0.1, record("0.1 s"));
    asyncAfter(0, record("now, first"));
    asyncAfter(0, record("now, second"));
    EXPECT_TRUE(runs.empty());

    scheduler.runDue();
    EXPECT_THAT(runs, ElementsAre(std::pair{"now, first", 0L}, std::pair{"now, second", 0L}));
    // 1499 ms passes the 100 ms deadline but stops 1 ms short of 1.5 s.
    scheduler.advance(1499ms);
    EXPECT_EQ(runs.size(), 3u);
    scheduler.advance(1ms);
    scheduler.advance(10s);
    EXPECT_THAT(runs, ElementsAre(std::pair{"now, first", 0L}, std::pair{"now, second", 0L}, std::pair{"0.1 s", 100L},
                                  std::pair{"1.5 s", 1500L}));
}

TEST(AsyncAfter, AZeroDelayRunsOnALaterTurnOfTheMainEventLoop) {
    std::vector<std::string> order;
    QThread* ranOn = nullptr;
    asyncAfter(0, [&] {
        order.push_back("delayed");
        ranOn = QThread::currentThread();
    });
    order.push_back("caller");
    // Waiting here processes events, which lets the callback run.
    EXPECT_TRUE(QTest::qWaitFor([&] { return order.size() == 2; }, 5000));
    EXPECT_THAT(order, ElementsAre("caller", "delayed"));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

} // namespace
} // namespace peliko
