#pragma once

#include "link/Task/FirmwareUpdateTask.h"

namespace peliko {

// Updates a printer's firmware from an Intel HEX file, through the steps
// every firmware update takes.
class FirmwareTask final : public FirmwareUpdateTask {
public:
    // The check of an earlier update.
    explicit FirmwareTask(PelikoService& service);
    // An update with the text of an Intel HEX file. Throws RequestError
    // "Invalid image" when the file must not be sent, and what the packetiser throws.
    FirmwareTask(PelikoService& service, ByteView firmwareData);
};

} // namespace peliko
