/*
 * Sorts each value read from the device's standard information service into the matching text
 * field, cleaning it on the way. One call handles one characteristic, so the record fills step by
 * step and in no required order.
 */
#include "PelikoDeviceInfo.h"

#include "protocol/Utf8.h"

#include <QString>

#include <algorithm>

namespace peliko {
namespace {

// The standard Device Information characteristics the record reads.
constexpr BluetoothUuid kManufacturerName = BluetoothUuid::fromShort(0x2A29);
constexpr BluetoothUuid kModelNumber = BluetoothUuid::fromShort(0x2A24);
constexpr BluetoothUuid kSoftwareRevision = BluetoothUuid::fromShort(0x2A28);
constexpr BluetoothUuid kFirmwareRevision = BluetoothUuid::fromShort(0x2A26);

void removeAll(std::string& text, char character) {
    text.erase(std::remove(text.begin(), text.end(), character), text.end());
}

std::string upperCase(const std::string& text) {
    return QString::fromStdString(text).toUpper().toStdString();
}

} // namespace

void PelikoDeviceInfo::updateDeviceInformation(const BluetoothUuid& characteristic, const std::optional<Bytes>& value) {
    if (!value) {
        return;
    }
    // An absent value has already returned above and keeps the old text, while undecodable bytes
    // go on as an empty text and overwrite it.
    std::string text = utf8Text(*value).value_or("");
    removeAll(text, '\0');
    if (characteristic == kManufacturerName) {
        manufactureName = upperCase(text);
    } else if (characteristic == kModelNumber) {
        // The model checks and id() use this text exactly, so "WN 3" has to become "WN3" to match.
        removeAll(text, ' ');
        modelNumber = text;
    } else if (characteristic == kSoftwareRevision) {
        softwareRevision = text;
    } else if (characteristic == kFirmwareRevision) {
        firmwareRevision = text;
    }
}

} // namespace peliko
