/*
 * Refreshes camera fields from payload bytes 1 to 4.
 */
#include "PelikoCameraInfo.h"

namespace peliko {

void PelikoCameraInfo::updateCameraInfo(ByteView payload) {
    maxFrameNumber = getUInt8(payload, 1);
    const std::uint8_t flash = getUInt8(payload, 2);
    // Any value other than 0 or 1 turns the flash off.
    flashOption = flash == 0 ? FLASH_OPTION::FLASH_AUTO : flash == 1 ? FLASH_OPTION::FLASH_ON : FLASH_OPTION::OFF;
    // The qualifier is needed because the member of the same name hides the function.
    imageQualityMode = peliko::imageQualityMode(getUInt8(payload, 3));
    uploadNumber = getUInt8(payload, 4);
}

} // namespace peliko
