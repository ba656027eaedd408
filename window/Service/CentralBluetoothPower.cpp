/*
 * Holds back start-up decisions until the central reports a Bluetooth state or the time-out
 * passes. Every decision has a timer, whose identifier is its key in waiting_; a report and the
 * timer both end in decide(), and whichever comes first removes the entry.
 */
#include "CentralBluetoothPower.h"

#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/dispatch/Scheduler.h"
#include "window/Service/PelikoServiceSignals.h"

#include <memory>

namespace peliko {

CentralBluetoothPower::CentralBluetoothPower(const BluetoothCentral& central, PelikoServiceSignals& reports,
                                             Scheduler& scheduler, QObject* parent)
    : QObject(parent), central_(central), scheduler_(scheduler) {
    // The reports serve only as a prompt: their arguments are ignored and the state is read from
    // the central.
    connect(&reports, &PelikoServiceSignals::didStartScanning, this, &CentralBluetoothPower::stateReported);
    connect(&reports, &PelikoServiceSignals::didChangeBluetoothState, this, &CentralBluetoothPower::stateReported);
}

CentralBluetoothPower::~CentralBluetoothPower() {
    // The timers capture `this`, so none may fire after destruction.
    for (const auto& [timer, decision] : waiting_) {
        scheduler_.cancel(timer);
    }
}

CentralState CentralBluetoothPower::state() const { return central_.state(); }

void CentralBluetoothPower::whenStateKnown(std::function<void()> decide) {
    // A known state gives a zero delay instead of a direct call, so the caller finishes first.
    const Scheduler::Duration delay =
        state() == CentralState::unknown ? Scheduler::Duration(kFirstStateTimeout) : Scheduler::Duration::zero();
    // The timer's identifier is known only once it is armed; it is filled in before the event loop can run it.
    auto timer = std::make_shared<Scheduler::TimerId>();
    *timer = scheduler_.schedule(delay, [this, timer] { this->decide(*timer); });
    waiting_.emplace(*timer, std::move(decide));
}

// A reported state decides everything waiting; a decision runs only once.
void CentralBluetoothPower::stateReported() {
    if (state() == CentralState::unknown) {
        return;
    }
    // Starts from begin() every time, as decide() erases the entry.
    while (!waiting_.empty()) {
        decide(waiting_.begin()->first);
    }
}

void CentralBluetoothPower::decide(Scheduler::TimerId timer) {
    const auto waiting = waiting_.find(timer);
    if (waiting == waiting_.end()) {
        return;
    }
    scheduler_.cancel(timer);
    // Moved out and erased before the call, so a decision that re-enters this class cannot run
    // twice.
    const std::function<void()> decision = std::move(waiting->second);
    waiting_.erase(waiting);
    decision();
}

} // namespace peliko
