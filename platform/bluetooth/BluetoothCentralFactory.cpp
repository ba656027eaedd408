/*
 * Chooses the Bluetooth backend on each call from the environment: a nonempty PELIKO_VIRTUAL_RADIO
 * gives the virtual radio, an unset or empty one the system's Bluetooth.
 */
#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/bluetooth/system/QtBluetoothCentral.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"

#include <QString>

namespace peliko {

std::unique_ptr<BluetoothCentral> makeBluetoothCentral() {
    const QString radioSocket = qEnvironmentVariable("PELIKO_VIRTUAL_RADIO");
    if (!radioSocket.isEmpty()) {
        return std::make_unique<radio::VirtualRadioCentral>(radioSocket, Scheduler::shared());
    }
    return std::make_unique<system::QtBluetoothCentral>();
}

} // namespace peliko
