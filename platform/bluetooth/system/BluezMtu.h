#pragma once

#include <QBluetoothAddress>

#include <functional>
#include <optional>

class QObject;

namespace peliko::system {

// The ATT MTU of a connection as BlueZ tells it: the MTU property of the
// connected device's GATT characteristics (BlueZ 5.62 and later), read over
// the system bus, since Qt's BlueZ D-Bus backend does not pass it on.
// `answer` runs later from the event loop, while `context` lives, with the
// MTU, or with nothing when BlueZ has no such property (or no such device).
void readBluezMtu(const QBluetoothAddress& device, QObject* context, std::function<void(std::optional<int>)> answer);

} // namespace peliko::system
