/*
 * Translates adapter states to and from their wire names through one table, so that both
 * directions stay in step.
 */
#include "CentralState.h"

#include <array>
#include <utility>

namespace peliko {
namespace {

constexpr std::array<std::pair<CentralState, std::string_view>, 6> kNames{{
    {CentralState::unknown, "unknown"},
    {CentralState::resetting, "resetting"},
    {CentralState::unsupported, "unsupported"},
    {CentralState::unauthorized, "unauthorized"},
    {CentralState::poweredOff, "poweredOff"},
    {CentralState::poweredOn, "poweredOn"},
}};

} // namespace

std::string_view toString(CentralState state) {
    for (const auto& [value, name] : kNames) {
        if (value == state) {
            return name;
        }
    }
    return "unknown";
}

// The match is exact, case included: "poweredOn" is found, "PoweredOn" gives nothing. The other
// direction falls back to "unknown" instead.
std::optional<CentralState> centralState(std::string_view name) {
    for (const auto& [value, text] : kNames) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace peliko
