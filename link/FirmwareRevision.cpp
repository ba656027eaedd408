/*
 * Gathers a revision's decimal digits into one string and lets a single parse of the whole string
 * decide whether they make a number.
 */
#include "FirmwareRevision.h"

#include <charconv>
#include <string>

namespace peliko {

std::optional<std::int64_t> firmwareRevisionNumber(std::string_view revision) {
    std::string digits;
    for (const char c : revision) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // An empty string fails as an invalid argument, and too many digits fail as out of range.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

} // namespace peliko
