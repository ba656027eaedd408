/*
 * Looks a characteristic up by UUID among those last set on the service; the first match wins, and
 * null means none.
 */
#include "GattAttributes.h"

#include <algorithm>

namespace peliko {

std::shared_ptr<GattCharacteristic> GattService::characteristic(const BluetoothUuid& uuid) const {
    const auto found = std::find_if(characteristics_.begin(), characteristics_.end(),
                                    [&uuid](const auto& characteristic) { return characteristic->uuid() == uuid; });
    return found == characteristics_.end() ? nullptr : *found;
}

} // namespace peliko
