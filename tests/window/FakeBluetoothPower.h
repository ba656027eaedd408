#pragma once

#include "window/Service/BluetoothPower.h"
#include "window/Service/ProcessExit.h"

#include <vector>

namespace peliko::test {

// Bluetooth power as the test sets it; decisions wait until the test releases them.
class FakeBluetoothPower final : public BluetoothPower {
public:
    CentralState state() const override { return state_; }
    void setState(CentralState state) { state_ = state; }
    void setOn(bool on) { state_ = on ? CentralState::poweredOn : CentralState::poweredOff; }

    void whenStateKnown(std::function<void()> decide) override { waiting_.push_back(std::move(decide)); }
    void decideWaiting() {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (const auto& decide : waiting) {
            decide();
        }
    }

private:
    CentralState state_ = CentralState::poweredOn;
    std::vector<std::function<void()>> waiting_;
};

// Keeps every exit asked for, in order.
class RecordingExit final : public ProcessExit {
public:
    void exit(int status) override { statuses.push_back(status); }
    std::vector<int> statuses;
};

} // namespace peliko::test
