#pragma once

#include <cstdint>
#include <string_view>

namespace peliko {

// A service code: which command a frame carries and how long its frames are.
// Two codes name the same command when their mode and type bytes are equal.
struct SID {
    std::uint8_t modeMode;
    std::uint8_t typeCode;
    std::uint16_t requestLength;
    std::uint16_t responseLength;

    // The table row of a mode and type pair, or the placeholder.
    static SID parse(std::uint8_t modeCode, std::uint8_t typeCode);

    std::string_view stringValue() const;
    bool isPlaceholder() const { return modeMode == 0x90 && typeCode == 0x90; }

    constexpr bool operator==(const SID& other) const {
        return modeMode == other.modeMode && typeCode == other.typeCode;
    }

    // Stands for a reply whose mode and type are not in the table.
    static const SID UNKNOWN;
#define PELIKO_SERVICE_CODE(name, mode, type, request, response) static const SID name;
#include "protocol/ServiceCodes.def"
#undef PELIKO_SERVICE_CODE
};

inline constexpr SID SID::UNKNOWN{0x90, 0x90, 0, 0};
#define PELIKO_SERVICE_CODE(name, mode, type, request, response) \
    inline constexpr SID SID::name{mode, type, request, response};
#include "protocol/ServiceCodes.def"
#undef PELIKO_SERVICE_CODE

// An information type of SUPPORT_FUNCTION_INFO with the reply length it implies.
struct SUPPORT_FUNCTION_INFO_TYPE {
    std::uint8_t data;
    std::uint16_t responseLength;

    // An information type outside 0 to 5 gives the record (0, 0).
    static SUPPORT_FUNCTION_INFO_TYPE parse(std::uint8_t data);

    constexpr bool operator==(const SUPPORT_FUNCTION_INFO_TYPE&) const = default;
};

// An LED colour; kept with the protocol's value types although no command uses it yet.
struct Pattern {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

} // namespace peliko
