#pragma once

#include "protocol/Bytes.h"

#include <optional>
#include <string>

namespace peliko {

// The bytes as text when they are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF); nothing otherwise. NUL bytes are kept.
std::optional<std::string> utf8Text(ByteView bytes);

} // namespace peliko
