#pragma once

#include "platform/bluetooth/BluetoothUuid.h"

#include <set>

namespace peliko::gatt {

// The printer's print service of the first generation, with its write (host
// to printer) and notify (printer to host) characteristics.
inline constexpr BluetoothUuid MORVI_PRINT_SERVICE =
    BluetoothUuid::parse("0000E0FF-3C17-D293-8E48-14FE2E4DA212").value();
inline constexpr BluetoothUuid OPTX = BluetoothUuid::parse("0xFFE9").value();
inline constexpr BluetoothUuid OPRX = BluetoothUuid::parse("0xFFE1").value();

// The print service of the second generation.
inline constexpr BluetoothUuid MORVI_PRINT_SERVICE_FF =
    BluetoothUuid::parse("70954782-2d83-473d-9e5f-81e1d02d5273").value();
inline constexpr BluetoothUuid OPTX_FF = BluetoothUuid::parse("70954783-2d83-473d-9e5f-81e1d02d5273").value();
inline constexpr BluetoothUuid OPRX_FF = BluetoothUuid::parse("70954784-2d83-473d-9e5f-81e1d02d5273").value();

// The standard Device Information service and the characteristics of it that
// the device records read.
inline constexpr BluetoothUuid DEVICE_INFO_SERVICE = BluetoothUuid::parse("0x180A").value();
inline constexpr BluetoothUuid MANUFACTURE_NAME = BluetoothUuid::parse("0x2A29").value();
inline constexpr BluetoothUuid MODEL_NUMBER = BluetoothUuid::parse("0x2A24").value();
inline constexpr BluetoothUuid FIRMWARE_REVISION = BluetoothUuid::parse("0x2A26").value();
inline constexpr BluetoothUuid SOFTWARE_REVISION = BluetoothUuid::parse("0x2A28").value();

} // namespace peliko::gatt

namespace peliko {

enum class CharacteristicPermissions {
    read,
    write,
    notify,
};

// From a characteristic's GATT property bits: read 0x02, write 0x08, notify
// 0x10; write without response (0x04) gives no permission.
std::set<CharacteristicPermissions> characteristicPermissions(unsigned properties);

} // namespace peliko
