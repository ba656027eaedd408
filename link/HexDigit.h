#pragma once

#include <cstdint>
#include <optional>

namespace peliko {

// The value of one hexadecimal digit of either case.
constexpr std::optional<std::uint8_t> hexDigit(char character) {
    if (character >= '0' && character <= '9') {
        return static_cast<std::uint8_t>(character - '0');
    }
    if (character >= 'A' && character <= 'F') {
        return static_cast<std::uint8_t>(character - 'A' + 10);
    }
    if (character >= 'a' && character <= 'f') {
        return static_cast<std::uint8_t>(character - 'a' + 10);
    }
    return std::nullopt;
}

} // namespace peliko
