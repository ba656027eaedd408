#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace peliko {

// The decimal number a firmware revision's digits make, every other
// character dropped ("01.03" is 103); nothing when no digit is left or the
// number does not fit 64 bits.
std::optional<std::int64_t> firmwareRevisionNumber(std::string_view revision);

} // namespace peliko
