/*
 * Keeps the printers found and the roles they play, and signals changes to them. The setters are
 * independent, so replacing the connected printer leaves the previous one and the shown name as
 * they were.
 */
#include "DeviceList.h"

#include "core/Model/Observable.h"
#include "core/Strings.h"

namespace peliko {

DeviceList::DeviceList(QObject* parent) : QObject(parent), connectedDeviceName_(Strings::noDeviceConnected()) {}

void DeviceList::setScannedBLEDevices(const std::vector<Peripheral>& value) {
    publish(this, scannedBLEDevices_, value, &DeviceList::scannedBLEDevicesChanged);
}

// Goes around publish, so no comparison is made: adding a printer that is already in the list
// stores it twice and still signals.
void DeviceList::appendScannedBLEDevice(const Peripheral& device) {
    scannedBLEDevices_.push_back(device);
    emit scannedBLEDevicesChanged();
}

void DeviceList::setConnectedDevice(const Peripheral& value) {
    publish(this, connectedDevice_, value, &DeviceList::connectedDeviceChanged);
}

void DeviceList::setPreviousDevice(const Peripheral& value) {
    publish(this, previousDevice_, value, &DeviceList::previousDeviceChanged);
}

void DeviceList::setDeviceToReconnect(const Peripheral& value) {
    publish(this, deviceToReconnect_, value, &DeviceList::deviceToReconnectChanged);
}

void DeviceList::setConnectedDeviceName(const QString& value) {
    publish(this, connectedDeviceName_, value, &DeviceList::connectedDeviceNameChanged);
}

} // namespace peliko
