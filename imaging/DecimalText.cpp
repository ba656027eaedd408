/*
 * Picks fixed or exponent notation by magnitude, then lets std::to_chars find the shortest digits
 * that round-trip.
 */
#include "DecimalText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace peliko {

std::string shortestDecimal(double value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    const double magnitude = std::fabs(value);
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e16);
    // At most 24 characters are needed, as for -2.2250738585072014e-308, so result.ec goes
    // unchecked.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer.data(), result.ptr);
    // Fixed notation writes 1260.0 as "1260" and negative zero as "-0"; they become "1260.0" and
    // "-0.0".
    if (fixed && text.find('.') == std::string::npos) {
        text += ".0";
    }
    return text;
}

} // namespace peliko
