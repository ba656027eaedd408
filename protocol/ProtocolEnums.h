#pragma once

#include "core/ErrorCodes.h"

#include <cstdint>
#include <optional>
#include <type_traits>

// Some cases are named like C macros (TRUE, FALSE, OFF, UNKNOWN, ERROR); the
// enumerations are scoped, and no header that defines such macros may come
// before this one.

namespace peliko {

#define PELIKO_ENUM_BEGIN(name, raw) enum class name : raw {
#define PELIKO_ENUM_CASE(name, value) name = value,
#define PELIKO_ENUM_END() };
#include "protocol/ProtocolEnums.def"
#undef PELIKO_ENUM_BEGIN
#undef PELIKO_ENUM_CASE
#undef PELIKO_ENUM_END

// Every case of an enumeration of the table, in declaration order.
template <typename Enum>
struct RawValueCases {};

#define PELIKO_ENUM_BEGIN(name, raw) \
    template <>                      \
    struct RawValueCases<name> {     \
        using Enum = name;           \
        static constexpr Enum cases[] = {
#define PELIKO_ENUM_CASE(name, value) Enum::name,
#define PELIKO_ENUM_END() }; };
#include "protocol/ProtocolEnums.def"
#undef PELIKO_ENUM_BEGIN
#undef PELIKO_ENUM_CASE
#undef PELIKO_ENUM_END

template <typename Enum>
concept ProtocolEnum = requires { RawValueCases<Enum>::cases; };

template <ProtocolEnum Enum>
constexpr std::underlying_type_t<Enum> rawValue(Enum value) {
    return static_cast<std::underlying_type_t<Enum>>(value);
}

// The case with that raw value, or nothing when the raw value is not listed.
template <ProtocolEnum Enum>
constexpr std::optional<Enum> fromRawValue(std::underlying_type_t<Enum> raw) {
    for (const Enum value : RawValueCases<Enum>::cases) {
        if (rawValue(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}

// The most significant error of the printer's error word, never nothing.
PRINTER_ERROR_TYPE printerErrorType(std::uint32_t value);
// The printer result that stands for an error kind.
PelikoResult errorCode(PRINTER_ERROR_TYPE type);

// The image size limit of a compression level, in kilobytes.
double size(COMPRESSION_RATIO ratio);
// The self-timer delay in seconds.
double value(TIMER_OPTION option);

// Made from any byte: bytes other than 0 and 1 read as UNKNOWN.
enum class IMAGE_QUALITY_MODE : std::uint8_t {
    THREED_LUT_OFF = 0,
    THREED_LUT_ON = 1,
    UNKNOWN = 2,
};
IMAGE_QUALITY_MODE imageQualityMode(std::uint8_t raw);

enum class BluetoothState {
    POWER_OFF,
    POWER_ON,
    OTHER,
};

} // namespace peliko
