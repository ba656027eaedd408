#pragma once

#include <optional>
#include <string_view>

namespace peliko {

// The adapter's state as a central sees it. The raw values are those the
// platform central numbers its states with.
enum class CentralState {
    unknown = 0,
    resetting = 1,
    unsupported = 2,
    unauthorized = 3,
    poweredOff = 4,
    poweredOn = 5,
};

// "poweredOn", "poweredOff", ...: the names the virtual radio uses on the wire.
std::string_view toString(CentralState state);
std::optional<CentralState> centralState(std::string_view name);

} // namespace peliko
