#pragma once

#include "core/ErrorCodes.h"
#include "protocol/Bytes.h"
#include "protocol/SID.h"

namespace peliko::simulator {

// The printer's side of the frame format: a reply is "aB", the length of the
// whole frame, mode, type, result, payload and a checksum that makes the sum
// of every byte end in 0xFF.
Bytes replyFrame(std::uint8_t mode, std::uint8_t type, PelikoResult result, ByteView payload = {});
inline Bytes replyFrame(const SID& sid, PelikoResult result, ByteView payload = {}) {
    return replyFrame(sid.modeMode, sid.typeCode, result, payload);
}

} // namespace peliko::simulator
