#pragma once

#include "platform/bluetooth/CentralState.h"

#include <chrono>
#include <functional>

namespace peliko {

// Whether the computer's Bluetooth is on and whether it has a controller at
// all, as the window and the panes ask it. The answer comes from the
// Bluetooth layer a moment after the start, so start-up decisions wait for it.
class BluetoothPower {
public:
    // How long start-up waits for the first reported state; without one by
    // then, Bluetooth counts as off.
    static constexpr std::chrono::milliseconds kFirstStateTimeout{2000};

    virtual ~BluetoothPower() = default;

    // The state last reported; unknown until the first report.
    virtual CentralState state() const = 0;

    // Runs `decide` once, later on the event loop: as soon as a state has been
    // reported, or kFirstStateTimeout from now when none comes.
    virtual void whenStateKnown(std::function<void()> decide) = 0;

    bool isBluetoothOn() const { return state() == CentralState::poweredOn; }
    bool hasController() const { return state() != CentralState::unsupported; }
};

} // namespace peliko
