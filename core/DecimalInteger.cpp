/*
 * Strips one leading "+", which from_chars does not accept, and leaves the sign, digits and range
 * to from_chars.
 */
#include "DecimalInteger.h"

#include <charconv>

namespace peliko {

std::optional<std::int64_t> decimalInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // from_chars would take the "-" of "+-4".
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" parses as 12 without an error but stops at the "a", so the end must be checked too.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace peliko
