#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace peliko {

// A whole text read as a signed 64-bit decimal number: an optional "+" or "-"
// and one or more digits, nothing else, within range. Anything else is no number.
std::optional<std::int64_t> decimalInteger(std::string_view text);

} // namespace peliko
