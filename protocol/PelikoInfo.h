#pragma once

#include "protocol/Bytes.h"
#include "protocol/PelikoDeviceInfo.h"
#include "protocol/ProtocolEnums.h"

#include <memory>
#include <string>

namespace peliko {

// The connected device's capabilities and protocol versions, updated in place
// from the replies of the information fetch. A field whose byte a short
// payload lacks is reset to 0.
class PelikoInfo {
public:
    PelikoInfo() = default;
    PelikoInfo(const PelikoInfo&) = delete;
    PelikoInfo& operator=(const PelikoInfo&) = delete;

    // From the SUPPORT_FUNCTION_AND_VERSION_INFO payload, bytes 0 to 7.
    void updateVersionDetails(ByteView payload);
    // From the image-support payload of SUPPORT_FUNCTION_INFO (byte 0 is the
    // echoed information type); the JPEG size only for a JPEG picture type.
    void updateImageDetails(ByteView payload);

    bool isPrintFuncAvailable() const { return supportFunctionInfo & 0x01; }
    bool isLiveViewFuncAvailable() const { return supportFunctionInfo & 0x02; }
    bool isUrlUploadFuncAvailable() const { return supportFunctionInfo & 0x04; }
    bool isFrameImageFuncAvailable() const { return supportFunctionInfo & 0x08; }
    bool isCameraLogFuncAvailable() const { return supportFunctionInfo & 0x10; }
    bool is3DLutAvailable() const { return supportPictureOption & rawValue(PICTURE_OPTION::PICINF_PICOP_3DLUT); }

    // A debug table of every field.
    std::string toString() const;

    std::uint8_t supportFunctionInfo = 0;
    int deviceInfoVersion = 0;
    int supportImageInfoVersion = 0;
    int batteryInfoVersion = 0;
    int printerFunctionInfoVersion = 0;
    int cameraFunctionInfoVersion = 0;
    int printerHistoryInfoVersion = 0;
    int cameraHistoryInfoVersion = 0;
    std::shared_ptr<PelikoDeviceInfo> deviceInfo = std::make_shared<PelikoDeviceInfo>();
    int supportImageSizeWidth = 0;
    int supportImageSizeHeight = 0;
    PICTURE_TYPE supportPictureType = PICTURE_TYPE::PICINF_PICTYPE_NONE;
    // Bits of PICTURE_OPTION.
    std::uint8_t supportPictureOption = 0;
    std::int64_t supportJpegSize = 0;
};

} // namespace peliko
