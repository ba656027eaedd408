#pragma once

#include "platform/bluetooth/BluetoothUuid.h"
#include "platform/bluetooth/GattAttributes.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peliko {

class BluetoothPeripheral;
using PeripheralPtr = std::shared_ptr<BluetoothPeripheral>;
using ServicePtr = std::shared_ptr<GattService>;
using CharacteristicPtr = std::shared_ptr<GattCharacteristic>;

// A failure the platform reports with a callback, as its own text; none on success.
using BluetoothError = std::optional<std::string>;

enum class PeripheralState {
    disconnected = 0,
    connecting = 1,
    connected = 2,
    disconnecting = 3,
};

enum class WriteType { withResponse, withoutResponse };

// What a peripheral reports, each call later from the event loop, never from
// inside the call that asked for it. Every report may be left unhandled.
class BluetoothPeripheralDelegate {
public:
    virtual ~BluetoothPeripheralDelegate() = default;

    virtual void peripheralDidDiscoverServices(const PeripheralPtr&, const BluetoothError&) {}
    virtual void peripheralDidDiscoverCharacteristics(const PeripheralPtr&, const ServicePtr&, const BluetoothError&) {}
    virtual void peripheralDidUpdateNotificationState(const PeripheralPtr&, const CharacteristicPtr&,
                                                      const BluetoothError&) {}
    // The answer to a read, or a notification.
    virtual void peripheralDidUpdateValue(const PeripheralPtr&, const CharacteristicPtr&, const BluetoothError&) {}
    // The answer to a write with response.
    virtual void peripheralDidWriteValue(const PeripheralPtr&, const CharacteristicPtr&, const BluetoothError&) {}
    virtual void peripheralDidUpdateName(const PeripheralPtr&) {}
};

// A remote device as a central knows it. A central hands out one object per
// identifier, so the same device seen twice is the same object.
class BluetoothPeripheral : public std::enable_shared_from_this<BluetoothPeripheral> {
public:
    explicit BluetoothPeripheral(const BluetoothUuid& identifier) : identifier_(identifier) {}
    virtual ~BluetoothPeripheral() = default;

    BluetoothPeripheral(const BluetoothPeripheral&) = delete;
    BluetoothPeripheral& operator=(const BluetoothPeripheral&) = delete;

    const BluetoothUuid& identifier() const { return identifier_; }
    // The device's own name, when it has told one.
    const std::optional<std::string>& name() const { return name_; }
    PeripheralState state() const { return state_; }
    // The longest value one write without response may carry on the current
    // (or last) connection.
    std::size_t maximumWriteValueLengthWithoutResponse() const { return maximumWriteLength_; }
    // The services found by the last discovery.
    const std::vector<ServicePtr>& services() const { return services_; }

    // Not owned; it must outlive the peripheral's pending work or be reset first.
    void setDelegate(BluetoothPeripheralDelegate* delegate) { delegate_ = delegate; }

    // With a list, only the services listed; without, all of them.
    virtual void discoverServices(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) = 0;
    virtual void discoverCharacteristics(const std::optional<std::vector<BluetoothUuid>>& characteristicUuids,
                                         const ServicePtr& service) = 0;
    virtual void setNotifyValue(bool enabled, const CharacteristicPtr& characteristic) = 0;
    virtual void readValue(const CharacteristicPtr& characteristic) = 0;
    virtual void writeValue(const std::vector<std::uint8_t>& data, const CharacteristicPtr& characteristic,
                            WriteType type) = 0;

protected:
    BluetoothPeripheralDelegate* delegate() const { return delegate_; }

    void setName(std::optional<std::string> name) { name_ = std::move(name); }
    void setState(PeripheralState state) { state_ = state; }
    void setMaximumWriteValueLength(std::size_t length) { maximumWriteLength_ = length; }
    void setServices(std::vector<ServicePtr> services) { services_ = std::move(services); }

private:
    BluetoothUuid identifier_;
    std::optional<std::string> name_;
    PeripheralState state_ = PeripheralState::disconnected;
    std::size_t maximumWriteLength_ = 20;
    std::vector<ServicePtr> services_;
    BluetoothPeripheralDelegate* delegate_ = nullptr;
};

} // namespace peliko
