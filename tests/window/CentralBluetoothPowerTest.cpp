/*
 * Checks when CentralBluetoothPower runs the decisions handed to whenStateKnown and which adapter
 * state they find, with virtual time in place of real waiting. A test sets the state on the fake
 * central, registers waiters through waitForState, then advances the scheduler or emits a report
 * on the signals object. Setting the state on the fake announces nothing; a report or the passing
 * of time wakes a waiter. Decisions append their state and time to decisions_, which the tests
 * compare.
 */
#include "tests/support/VirtualScheduler.h"
#include "tests/window/FakeCentral.h"
#include "window/Service/CentralBluetoothPower.h"
#include "window/Service/PelikoServiceSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace peliko {
namespace {

using namespace std::chrono_literals;

class CentralBluetoothPowerTest : public testing::Test {
protected:
    // Records the state each decision saw and when it ran.
    void waitForState() {
        power_.whenStateKnown([this] { decisions_.push_back({power_.state(), scheduler_.elapsed()}); });
    }

    struct Decision {
        CentralState state;
        Scheduler::Duration at;
        bool operator==(const Decision&) const = default;
    };

    // Declared before power_, as are the central and the signals: members are destroyed in reverse
    // order, so what power_ was built with outlives it.
    test::VirtualScheduler scheduler_;
    test::FakeCentral central_;
    // Serves as the sender in the reports. Its factory makes a separate central, so setState on
    // central_ does not touch it.
    PelikoService service_{[] { return std::make_unique<test::FakeCentral>(); }};
    PelikoServiceSignals reports_;
    CentralBluetoothPower power_{central_, reports_, scheduler_};
    std::vector<Decision> decisions_;
};

TEST_F(CentralBluetoothPowerTest, AKnownStateDecidesOnTheNextTurnNeverInsideTheCall) {
    central_.setState(CentralState::poweredOn);
    waitForState();
    EXPECT_TRUE(decisions_.empty());
    scheduler_.runDue();
    EXPECT_EQ(decisions_, (std::vector<Decision>{{CentralState::poweredOn, 0ms}}));
    EXPECT_TRUE(power_.isBluetoothOn());
    EXPECT_TRUE(power_.hasController());
}

TEST_F(CentralBluetoothPowerTest, AnUnknownStateWaitsForTheCentralsFirstReport) {
    waitForState();
    scheduler_.advance(700ms);
    EXPECT_TRUE(decisions_.empty());

    central_.setState(CentralState::poweredOff);
    reports_.pelikoService(service_, BluetoothState::POWER_OFF, std::nullopt);
    EXPECT_EQ(decisions_, (std::vector<Decision>{{CentralState::poweredOff, 700ms}}));

    // Runs past the two-second limit to show that the waiter answered at 700 ms is not answered
    // again by its time-out.
    scheduler_.advance(5s);
    EXPECT_EQ(decisions_.size(), 1u);
}

TEST_F(CentralBluetoothPowerTest, AScanStartOrRefusalIsAReportToo) {
    waitForState();
    waitForState();
    central_.setState(CentralState::unsupported);
    reports_.pelikoService(service_, false, std::nullopt);
    EXPECT_EQ(decisions_.size(), 2u);
    EXPECT_FALSE(power_.hasController());
    EXPECT_FALSE(power_.isBluetoothOn());
}

TEST_F(CentralBluetoothPowerTest, WithoutAReportWithinTwoSecondsBluetoothCountsAsOff) {
    waitForState();
    scheduler_.advance(1999ms);
    EXPECT_TRUE(decisions_.empty());
    scheduler_.advance(1ms);
    EXPECT_EQ(decisions_, (std::vector<Decision>{{CentralState::unknown, 2000ms}}));
    EXPECT_FALSE(power_.isBluetoothOn());

    // A report after the time-out decides nothing again.
    central_.setState(CentralState::poweredOn);
    reports_.pelikoService(service_, true, std::nullopt);
    EXPECT_EQ(decisions_.size(), 1u);
}

TEST_F(CentralBluetoothPowerTest, EachWaiterHasItsOwnTimeOut) {
    waitForState();
    scheduler_.advance(1500ms);
    waitForState();
    // 1500 + 500 = 2000 ms ends the first wait; the second began at 1500 ms and ends at 3500 ms.
    scheduler_.advance(500ms);
    EXPECT_EQ(decisions_.size(), 1u);
    scheduler_.advance(1500ms);
    EXPECT_EQ(decisions_, (std::vector<Decision>{{CentralState::unknown, 2000ms}, {CentralState::unknown, 3500ms}}));
}

} // namespace
} // namespace peliko
