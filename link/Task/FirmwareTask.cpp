/*
 * Prepares an Intel HEX file for the shared update sequence, which does the rest.
 */
#include "FirmwareTask.h"

#include "link/IntelHexCheck.h"
#include "link/Service/BTConnectionService.h"

namespace peliko {

FirmwareTask::FirmwareTask(PelikoService& service) : FirmwareUpdateTask(service) {}

FirmwareTask::FirmwareTask(PelikoService& service, ByteView firmwareData)
    : FirmwareUpdateTask(service, firmwareData) {
    // Validation comes first, so a refused file throws before any packets are cut; the write
    // address comes from the file.
    FirmwareImage image = validateIntelHex(firmwareData);
    data.emplace(std::move(image.data), SID::FIRMWARE_DOWNLOAD, static_cast<std::int64_t>(central().mtu));
    writeAddress = image.addr;
}

} // namespace peliko
