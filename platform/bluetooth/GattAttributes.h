#pragma once

#include "platform/bluetooth/BluetoothUuid.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace peliko {

class BluetoothPeripheral;
class GattService;

// The GATT property bits of a characteristic.
namespace CharacteristicProperty {
inline constexpr std::uint8_t read = 0x02;
inline constexpr std::uint8_t writeWithoutResponse = 0x04;
inline constexpr std::uint8_t write = 0x08;
inline constexpr std::uint8_t notify = 0x10;
inline constexpr std::uint8_t indicate = 0x20;
} // namespace CharacteristicProperty

// A characteristic of a discovered service. The backend that discovered it
// keeps its value and notification state current.
class GattCharacteristic {
public:
    GattCharacteristic(BluetoothUuid uuid, std::uint8_t properties, const std::shared_ptr<GattService>& service)
        : uuid_(uuid), properties_(properties), service_(service) {}

    const BluetoothUuid& uuid() const { return uuid_; }
    std::uint8_t properties() const { return properties_; }
    // The service it belongs to; empty once that service is gone.
    std::shared_ptr<GattService> service() const { return service_.lock(); }
    // The last value read or notified.
    const std::optional<std::vector<std::uint8_t>>& value() const { return value_; }
    bool isNotifying() const { return isNotifying_; }

    void setValue(std::vector<std::uint8_t> value) { value_ = std::move(value); }
    void setNotifying(bool notifying) { isNotifying_ = notifying; }

private:
    BluetoothUuid uuid_;
    std::uint8_t properties_;
    std::weak_ptr<GattService> service_;
    std::optional<std::vector<std::uint8_t>> value_;
    bool isNotifying_ = false;
};

// A discovered service of a peripheral; its characteristics are known once
// they have been discovered.
class GattService {
public:
    explicit GattService(BluetoothUuid uuid) : uuid_(uuid) {}

    const BluetoothUuid& uuid() const { return uuid_; }
    const std::vector<std::shared_ptr<GattCharacteristic>>& characteristics() const { return characteristics_; }

    void setCharacteristics(std::vector<std::shared_ptr<GattCharacteristic>> characteristics) {
        characteristics_ = std::move(characteristics);
    }
    std::shared_ptr<GattCharacteristic> characteristic(const BluetoothUuid& uuid) const;

private:
    BluetoothUuid uuid_;
    std::vector<std::shared_ptr<GattCharacteristic>> characteristics_;
};

} // namespace peliko
