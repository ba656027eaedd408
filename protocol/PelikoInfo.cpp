/*
 * Decodes two kinds of reply payload into the capability record and prints that record as a text
 * table for debugging. The two update methods write separate groups of fields, so they can run in
 * either order and neither disturbs the other's results. The availability checks used by the table
 * test single bits of the stored function byte.
 */
#include "PelikoInfo.h"

#include "protocol/DebugText.h"

#include <cstdio>

namespace peliko {
namespace {

// Three characters hold the two digits and the terminating NUL; 10 gives "0A".
std::string hexByte(std::uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

const char* truth(bool value) { return value ? "true" : "false"; }

} // namespace

// Unlike the image payload, this one has data in byte 0: the capability bits. A value of 0x05, for
// example, makes printing (0x01) and URL upload (0x04) available and the other three functions
// unavailable.
void PelikoInfo::updateVersionDetails(ByteView payload) {
    supportFunctionInfo = getUInt8(payload, 0);
    deviceInfoVersion = getUInt8(payload, 1);
    supportImageInfoVersion = getUInt8(payload, 2);
    batteryInfoVersion = getUInt8(payload, 3);
    printerFunctionInfoVersion = getUInt8(payload, 4);
    printerHistoryInfoVersion = getUInt8(payload, 5);
    cameraFunctionInfoVersion = getUInt8(payload, 6);
    cameraHistoryInfoVersion = getUInt8(payload, 7);
}

void PelikoInfo::updateImageDetails(ByteView payload) {
    supportImageSizeWidth = getUInt16(payload, 1);
    supportImageSizeHeight = getUInt16(payload, 3);
    // A raw value that the enumeration does not list counts as no picture type, so the size below
    // is not read for it.
    supportPictureType = fromRawValue<PICTURE_TYPE>(getUInt8(payload, 5)).value_or(PICTURE_TYPE::PICINF_PICTYPE_NONE);
    supportPictureOption = getUInt8(payload, 6);
    // For any other picture type supportJpegSize keeps its earlier value, so it is meaningful only
    // together with supportPictureType.
    if (supportPictureType == PICTURE_TYPE::PICINF_PICTYPE_JPEG) {
        supportJpegSize = getUInt32(payload, 7);
    }
}

std::string PelikoInfo::toString() const {
    std::string text = debugHeading("\nPeliko Info\n");
    appendLine(text, "1.SupportFuncInfo              : ", hexByte(supportFunctionInfo));
    appendLine(text, "    1.1 PrintFunctionAvailable : ", truth(isPrintFuncAvailable()));
    appendLine(text, "    1.2 LiveViewAvailable      : ", truth(isLiveViewFuncAvailable()));
    appendLine(text, "    1.3 UrlUploadAvailable     : ", truth(isUrlUploadFuncAvailable()));
    appendLine(text, "    1.4 FrameSetAvailable      : ", truth(isFrameImageFuncAvailable()));
    appendLine(text, "    1.5 CameraLogAvailable     : ", truth(isCameraLogFuncAvailable()));
    appendLine(text, "2.DeviceInfoVersion            : ", std::to_string(deviceInfoVersion));
    appendLine(text, "3.SupportImgInfoVersion        : ", std::to_string(supportImageInfoVersion));
    appendLine(text, "4.BatteryInfoVersion           : ", std::to_string(batteryInfoVersion));
    appendLine(text, "5.PrinterFuncInfoVersion       : ", std::to_string(printerFunctionInfoVersion));
    appendLine(text, "6.PrinterHistoryInfoVersion    : ", std::to_string(printerHistoryInfoVersion));
    appendLine(text, "7.CameraFuncInfoVersion        : ", std::to_string(cameraFunctionInfoVersion));
    appendLine(text, "8.CameraHistoryInfoVersion     : ", std::to_string(cameraHistoryInfoVersion));
    // deviceInfo is a public pointer and may be null; the empty record then supplies blank texts.
    // It is a named object because the reference must bind to something that outlives this
    // statement, and the class cannot be copied.
    const PelikoDeviceInfo none;
    const PelikoDeviceInfo& identity = deviceInfo ? *deviceInfo : none;
    appendLine(text, "9.ManufacturerName  : ", identity.manufactureName);
    appendLine(text, "10.ModelNumber      : ", identity.modelNumber);
    appendLine(text, "11.SerialNumber     : ", identity.serialNumber);
    appendLine(text, "12.HwRevision       : ", identity.hardwareRevision);
    appendLine(text, "13.FwRevision       : ", identity.firmwareRevision);
    appendLine(text, "14.SwRevision       : ", identity.softwareRevision);
    return text;
}

} // namespace peliko
