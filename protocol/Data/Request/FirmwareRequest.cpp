/*
 * Builds a firmware command: size, then address, as eight bytes for type code 0x00, otherwise
 * nothing.
 */
#include "FirmwareRequest.h"

namespace peliko {

FirmwareRequest::FirmwareRequest(const SID& sid, std::uint32_t dataSize, std::uint32_t writeAddress) : Request(sid) {
    if (sid.typeCode != 0x00) {
        return;
    }
    appendUInt32(data, dataSize);
    appendUInt32(data, writeAddress);
}

} // namespace peliko
