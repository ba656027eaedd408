#pragma once

#include "platform/bluetooth/BluetoothPeripheral.h"
#include "platform/bluetooth/BluetoothUuid.h"
#include "platform/bluetooth/CentralState.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peliko {

class BluetoothCentral;

// What a peripheral put in the advertisement that was heard.
struct Advertisement {
    std::optional<std::string> localName;
    // Absent when the backend cannot tell.
    std::optional<bool> isConnectable;
    std::vector<BluetoothUuid> serviceUuids;
};

// What a central reports, each call later from the event loop, never from
// inside the call that caused it. Only the state change must be handled.
class BluetoothCentralDelegate {
public:
    virtual ~BluetoothCentralDelegate() = default;

    virtual void centralDidUpdateState(BluetoothCentral& central) = 0;
    // Arguments: the peripheral, its advertisement and the signal strength.
    virtual void centralDidDiscover(BluetoothCentral&, const PeripheralPtr&, const Advertisement&, int) {}
    virtual void centralDidConnect(BluetoothCentral&, const PeripheralPtr&) {}
    virtual void centralDidFailToConnect(BluetoothCentral&, const PeripheralPtr&, const BluetoothError&) {}
    // The error is empty when the application asked for the disconnection.
    virtual void centralDidDisconnect(BluetoothCentral&, const PeripheralPtr&, const BluetoothError&) {}
};

// The Bluetooth Low Energy central role: the adapter's state, scanning and
// connections. Until its state is known it is `unknown`; leaving `poweredOn`
// ends every scan and connection without further callbacks.
class BluetoothCentral {
public:
    virtual ~BluetoothCentral() = default;

    // Not owned; it must outlive the central or be reset first.
    void setDelegate(BluetoothCentralDelegate* delegate) { delegate_ = delegate; }

    virtual CentralState state() const = 0;
    virtual bool isScanning() const = 0;

    // Reports peripherals advertising any of the services listed, or every
    // peripheral without a list; a new call replaces the filter.
    virtual void scanForPeripherals(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) = 0;
    virtual void stopScan() = 0;

    // Answered with centralDidConnect or centralDidFailToConnect, or not at
    // all while the peripheral stays silent.
    virtual void connect(const PeripheralPtr& peripheral) = 0;
    // Cancels a pending connection silently, or ends an established one with
    // centralDidDisconnect.
    virtual void cancelPeripheralConnection(const PeripheralPtr& peripheral) = 0;

    // A peripheral this central has met, by its identifier.
    virtual PeripheralPtr retrievePeripheral(const BluetoothUuid& identifier) const = 0;

protected:
    BluetoothCentralDelegate* delegate() const { return delegate_; }

private:
    BluetoothCentralDelegate* delegate_ = nullptr;
};

// The central of the platform: the virtual radio when PELIKO_VIRTUAL_RADIO
// names its socket, the system's Bluetooth otherwise.
std::unique_ptr<BluetoothCentral> makeBluetoothCentral();

} // namespace peliko
