#pragma once

#include "platform/bluetooth/BluetoothUuid.h"

#include <QString>

namespace peliko::system {

// The identifier the system's Bluetooth gives the peripheral of a device
// address such as "7E:8F:90:A1:B2:C3": a name-based UUID of the address, the
// same in every run and whatever the letters' case.
BluetoothUuid peripheralIdentifier(const QString& address);

} // namespace peliko::system
