#include "DeviceList.h"

#include "core/Model/Observable.h"
#include "core/Strings.h"

namespace peliko {

DeviceList::DeviceList(QObject* parent) : QObject(parent), connectedDeviceName_(Strings::noDeviceConnected()) {}

void DeviceList::setConnectedDeviceName(const QString& value) {
    publish(this, connectedDeviceName_, value, &DeviceList::connectedDeviceNameChanged);
}

} // namespace peliko
