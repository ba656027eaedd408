#pragma once

#include "platform/bluetooth/virtualradio/RadioMessages.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace peliko::simulator {

class RadioPeripheral;

// What a peripheral may ask of the radio while a central is connected to it.
class PeripheralHost {
public:
    virtual ~PeripheralHost() = default;
    // Sent only while the central has the characteristic's notifications on.
    virtual void notify(const RadioPeripheral& peripheral, const BluetoothUuid& service,
                        const BluetoothUuid& characteristic, const radio::ByteArray& value) = 0;
    // Ends the connection with an error, as a lost link does.
    virtual void drop(const RadioPeripheral& peripheral, const std::string& error) = 0;
};

// A peripheral in range of the radio. The radio checks every request against
// the attribute table before it reaches the peripheral.
class RadioPeripheral {
public:
    virtual ~RadioPeripheral() = default;

    virtual radio::AdvertisementMessage advertisement() const = 0;
    virtual std::vector<radio::ServiceDescription> attributeTable() const = 0;
    virtual std::uint16_t mtu() const = 0;
    // A peripheral that stays silent leaves a connection pending for ever.
    virtual bool answersConnections() const = 0;

    // A central is connected; `host` serves until disconnected() is called.
    virtual void connected(PeripheralHost& host) = 0;
    virtual void disconnected() = 0;
    // The value of a readable characteristic; none when it has nothing to give.
    virtual std::optional<radio::ByteArray> read(const BluetoothUuid& service, const BluetoothUuid& characteristic) = 0;
    // A write the characteristic's properties allow; an error text refuses it.
    virtual std::optional<std::string> write(const BluetoothUuid& service, const BluetoothUuid& characteristic,
                                             const radio::ByteArray& data) = 0;

    BluetoothUuid identifier() const { return advertisement().peripheral; }
};

} // namespace peliko::simulator
