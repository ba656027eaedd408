/*
 * Holds version numbers that start at 0 and two revision texts that start at "0001", all plain
 * public fields.
 */
#pragma once

#include <string>

namespace peliko {

// The protocol versions this application supports, compared with the device's.
class PelikoClientInfo {
public:
    PelikoClientInfo() = default;
    // Deleting the copies also suppresses the implicit moves, so an instance is shared by
    // reference or pointer.
    PelikoClientInfo(const PelikoClientInfo&) = delete;
    PelikoClientInfo& operator=(const PelikoClientInfo&) = delete;

    int deviceInfoVersion = 0;
    int supportImageInfoVersion = 0;
    int batteryInfoVersion = 0;
    int printerFunctionInfoVersion = 0;
    int printerHistoryInfoVersion = 0;
    int cameraFunctionInfoVersion = 0;
    int cameraHistoryInfoVersion = 0;
    std::string hardwareRevision = "0001";
    std::string firmwareRevision = "0001";
};

} // namespace peliko
