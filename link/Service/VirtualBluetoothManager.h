#pragma once

#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/dispatch/Scheduler.h"

#include <memory>
#include <optional>

namespace peliko {

// The launch-time scan: a second central of its own that, whenever Bluetooth
// comes on, scans without a filter for at most 30 s, connects the first
// peripheral that advertises itself as not connectable (with a signal strength
// not above 0), stops the scan and cancels that connection once it is made.
// It reports on the console only; nothing reads its result.
class VirtualBluetoothManager final : private BluetoothCentralDelegate {
public:
    static constexpr double kScanTime = 30.0;

    explicit VirtualBluetoothManager(std::unique_ptr<BluetoothCentral> centralManager = makeBluetoothCentral());
    ~VirtualBluetoothManager() override;

    VirtualBluetoothManager(const VirtualBluetoothManager&) = delete;
    VirtualBluetoothManager& operator=(const VirtualBluetoothManager&) = delete;

    void startScanningDummyDevice();
    void connectToDevice(const PeripheralPtr& peripheral);
    void stopBluetoothManagement();

private:
    void centralDidUpdateState(BluetoothCentral& central) override;
    void centralDidDiscover(BluetoothCentral& central, const PeripheralPtr& peripheral,
                            const Advertisement& advertisement, int rssi) override;
    void centralDidConnect(BluetoothCentral& central, const PeripheralPtr& peripheral) override;

    std::unique_ptr<BluetoothCentral> centralManager_;
    Scheduler& scheduler_;
    std::optional<Scheduler::TimerId> scanTimer_;
    // Every stop timer armed, also those replaced without being cancelled:
    // they still run out, and the manager cancels them only when it goes.
    std::vector<Scheduler::TimerId> armedTimers_;
};

} // namespace peliko
