#pragma once

#include "protocol/Request.h"

namespace peliko {

// A firmware command. FIRMWARE_DOWNLOAD_START announces the data size and
// write address; the other commands carry no payload and ignore them.
class FirmwareRequest final : public Request {
public:
    FirmwareRequest(const SID& sid, std::uint32_t dataSize, std::uint32_t writeAddress);
};

} // namespace peliko
