#pragma once

#include "platform/bluetooth/BluetoothUuid.h"
#include "protocol/Bytes.h"

#include <optional>
#include <string>

namespace peliko {

// The identity strings of the connected device, from the standard Device
// Information characteristics and from the DEVICE_INFO_SERVICE replies.
class PelikoDeviceInfo {
public:
    PelikoDeviceInfo() = default;
    PelikoDeviceInfo(const PelikoDeviceInfo&) = delete;
    PelikoDeviceInfo& operator=(const PelikoDeviceInfo&) = delete;

    // Stores the value read from one Device Information characteristic: the
    // manufacturer name in upper case, the model number without blanks, the
    // software or firmware revision as it stands, each without NUL characters.
    // A missing value or another characteristic changes nothing; a value that
    // is no valid UTF-8 stores the empty text.
    void updateDeviceInformation(const BluetoothUuid& characteristic, const std::optional<Bytes>& value);

    std::string id() const { return modelNumber + "-" + serialNumber; }
    bool isVK4() const { return modelNumber == "WN3"; }
    bool isQOX() const { return modelNumber == "XR-9"; }
    bool isVexa() const { return modelNumber == "QZ731"; }
    bool isRy57() const { return modelNumber == "QZ158"; }

    std::string manufactureName;
    std::string modelNumber;
    std::string serialNumber;
    std::string hardwareRevision;
    std::string softwareRevision;
    std::string firmwareRevision;
};

} // namespace peliko
