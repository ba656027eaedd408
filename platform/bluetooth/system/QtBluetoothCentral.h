#pragma once

#include "platform/bluetooth/BluetoothCentral.h"

#include <QBluetoothDeviceInfo>
#include <QObject>

#include <memory>
#include <vector>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothLocalDevice;

namespace peliko::system {

class QtBluetoothPeripheral;

// The central of the system's Bluetooth (Qt Bluetooth, BlueZ on Linux). A
// peripheral's identifier is a name-based UUID of its address, the same in
// every run. Without an adapter it reports `unsupported` and never hangs.
class QtBluetoothCentral final : public BluetoothCentral {
public:
    QtBluetoothCentral();
    ~QtBluetoothCentral() override;

    CentralState state() const override { return state_; }
    bool isScanning() const override { return scanning_; }
    void scanForPeripherals(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) override;
    void stopScan() override;
    void connect(const PeripheralPtr& peripheral) override;
    void cancelPeripheralConnection(const PeripheralPtr& peripheral) override;
    PeripheralPtr retrievePeripheral(const BluetoothUuid& identifier) const override;

    // The identifier of a device: a name-based UUID of its address.
    static BluetoothUuid identifierOf(const QBluetoothDeviceInfo& device);

private:
    CentralState adapterState() const;
    void updateState();
    void heard(const QBluetoothDeviceInfo& device);
    void scanEnded();
    std::shared_ptr<QtBluetoothPeripheral> known(const BluetoothUuid& identifier) const;
    std::shared_ptr<QtBluetoothPeripheral> ours(const PeripheralPtr& peripheral) const;

    QObject context_;
    std::unique_ptr<QBluetoothLocalDevice> adapter_;
    std::unique_ptr<QBluetoothDeviceDiscoveryAgent> agent_;
    bool hasAdapter_ = false;
    CentralState state_ = CentralState::unknown;
    bool scanning_ = false;
    std::optional<std::vector<BluetoothUuid>> scanFilter_;
    std::vector<std::shared_ptr<QtBluetoothPeripheral>> peripherals_;
};

} // namespace peliko::system
