#pragma once

#include "protocol/BatteryRecord.h"

#include <cstdint>

namespace peliko {

// The status of a camera-type device.
class PelikoCameraInfo final : public BatteryRecord {
public:
    PelikoCameraInfo() = default;

    // From the camera-function payload of SUPPORT_FUNCTION_INFO (byte 0 is the
    // echoed information type); missing bytes read as 0.
    void updateCameraInfo(ByteView payload);

    int maxFrameNumber = 0;
    FLASH_OPTION flashOption = FLASH_OPTION::FLASH_AUTO;
    TIMER_OPTION selfTimerOption = TIMER_OPTION::OFF;
    IMAGE_QUALITY_MODE imageQualityMode = IMAGE_QUALITY_MODE::UNKNOWN;
    int uploadNumber = 0;
    std::int64_t totalShootNumber = 0;
    int cameraErrorType = 0;
};

} // namespace peliko
