#pragma once

#include "platform/bluetooth/BluetoothCentral.h"

namespace peliko::test {

// A central whose adapter state the test sets; it finds and connects nothing.
class FakeCentral final : public BluetoothCentral {
public:
    CentralState state() const override { return state_; }
    void setState(CentralState state) { state_ = state; }

    bool isScanning() const override { return false; }
    void scanForPeripherals(const std::optional<std::vector<BluetoothUuid>>&) override {}
    void stopScan() override {}
    void connect(const PeripheralPtr&) override {}
    void cancelPeripheralConnection(const PeripheralPtr&) override {}
    PeripheralPtr retrievePeripheral(const BluetoothUuid&) const override { return nullptr; }

private:
    CentralState state_ = CentralState::unknown;
};

} // namespace peliko::test
