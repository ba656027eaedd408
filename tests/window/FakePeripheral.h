/*
 * Stands in for a Bluetooth device in tests: the constructor stores a name and a connection state
 * through the base class, and requests to discover, read, write or notify do nothing, so a test
 * has to bring about any change itself.
 */
#pragma once

#include "platform/bluetooth/BluetoothPeripheral.h"

#include <memory>
#include <optional>
#include <string>

namespace peliko::test {

// A peripheral whose name and state the test sets; it discovers, reads and writes nothing.
class FakePeripheral final : public BluetoothPeripheral {
public:
    // The counter is raised before use, so the first fake gets the short identifier 1 and the
    // second 2. It is 16 bits wide and wraps after 65535 fakes, when identifiers would start to
    // repeat.
    explicit FakePeripheral(std::optional<std::string> name,
                            PeripheralState state = PeripheralState::disconnected)
        : BluetoothPeripheral(BluetoothUuid::fromShort(++made_)) {
        setName(std::move(name));
        setState(state);
    }

    static std::shared_ptr<FakePeripheral> make(std::optional<std::string> name,
                                                PeripheralState state = PeripheralState::disconnected) {
        return std::make_shared<FakePeripheral>(std::move(name), state);
    }

    using BluetoothPeripheral::setState;

    void discoverServices(const std::optional<std::vector<BluetoothUuid>>&) override {}
    void discoverCharacteristics(const std::optional<std::vector<BluetoothUuid>>&, const ServicePtr&) override {}
    void setNotifyValue(bool, const CharacteristicPtr&) override {}
    void readValue(const CharacteristicPtr&) override {}
    void writeValue(const std::vector<std::uint8_t>&, const CharacteristicPtr&, WriteType) override {}

private:
    // Each fake is a device of its own.
    static inline std::uint16_t made_ = 0;
};

} // namespace peliko::test
