#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace peliko::test {

// A case's description as a name GoogleTest accepts: letters and digits, the
// rest as underscores.
inline std::string testName(std::string_view description) {
    std::string name;
    for (const char c : description) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

} // namespace peliko::test
