#include "PelikoInfo.h"

#include <cstdio>

namespace peliko {
namespace {

std::string hexByte(std::uint8_t value) {
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

const char* truth(bool value) { return value ? "true" : "false"; }

} // namespace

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
    supportPictureType = fromRawValue<PICTURE_TYPE>(getUInt8(payload, 5)).value_or(PICTURE_TYPE::PICINF_PICTYPE_NONE);
    supportPictureOption = getUInt8(payload, 6);
    if (supportPictureType == PICTURE_TYPE::PICINF_PICTYPE_JPEG) {
        supportJpegSize = getUInt32(payload, 7);
    }
}

std::string PelikoInfo::toString() const {
    std::string text = "\nPeliko Info\n" + std::string(35, '-');
    text += "\n1.SupportFuncInfo              : " + hexByte(supportFunctionInfo);
    text += std::string("\n    1.1 PrintFunctionAvailable : ") + truth(isPrintFuncAvailable());
    text += std::string("\n    1.2 LiveViewAvailable      : ") + truth(isLiveViewFuncAvailable());
    text += std::string("\n    1.3 UrlUploadAvailable     : ") + truth(isUrlUploadFuncAvailable());
    text += std::string("\n    1.4 FrameSetAvailable      : ") + truth(isFrameImageFuncAvailable());
    text += std::string("\n    1.5 CameraLogAvailable     : ") + truth(isCameraLogFuncAvailable());
    text += "\n2.DeviceInfoVersion            : " + std::to_string(deviceInfoVersion);
    text += "\n3.SupportImgInfoVersion        : " + std::to_string(supportImageInfoVersion);
    text += "\n4.BatteryInfoVersion           : " + std::to_string(batteryInfoVersion);
    text += "\n5.PrinterFuncInfoVersion       : " + std::to_string(printerFunctionInfoVersion);
    text += "\n6.PrinterHistoryInfoVersion    : " + std::to_string(printerHistoryInfoVersion);
    text += "\n7.CameraFuncInfoVersion        : " + std::to_string(cameraFunctionInfoVersion);
    text += "\n8.CameraHistoryInfoVersion     : " + std::to_string(cameraHistoryInfoVersion);
    const PelikoDeviceInfo none;
    const PelikoDeviceInfo& identity = deviceInfo ? *deviceInfo : none;
    text += "\n9.ManufacturerName  : " + identity.manufactureName;
    text += "\n10.ModelNumber      : " + identity.modelNumber;
    text += "\n11.SerialNumber     : " + identity.serialNumber;
    text += "\n12.HwRevision       : " + identity.hardwareRevision;
    text += "\n13.FwRevision       : " + identity.firmwareRevision;
    text += "\n14.SwRevision       : " + identity.softwareRevision;
    return text;
}

} // namespace peliko
