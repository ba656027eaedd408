#pragma once

#include "protocol/Bytes.h"

#include <string>

namespace peliko {

// The SHA-256 of a firmware file as 64 lower-case hexadecimal digits, for the
// communication log: it tells which file went to the device.
std::string firmwareDigest(ByteView firmwareData);

} // namespace peliko
