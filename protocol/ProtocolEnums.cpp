/*
 * Translates raw protocol values into enumeration cases, and cases into results, sizes or delays.
 * Unlisted input ends in a fallback value instead of an exception, so callers get a usable answer
 * for any input.
 */
#include "ProtocolEnums.h"

#include <bit>

namespace peliko {

PRINTER_ERROR_TYPE printerErrorType(std::uint32_t value) {
    // bit_width(0) is 0, so without this test the bit position would become -1 and wrap to a huge
    // unsigned number.
    if (value == 0) {
        return PRINTER_ERROR_TYPE::UNKNOWN;
    }
    // Each error is one bit and the highest set bit wins: 0x0A has bits 1 and 3 set, bit_width
    // gives 4, and the position is 3.
    const auto highestBit = static_cast<std::uint32_t>(std::bit_width(value) - 1);
    return fromRawValue<PRINTER_ERROR_TYPE>(highestBit).value_or(PRINTER_ERROR_TYPE::UNKNOWN);
}

PelikoResult errorCode(PRINTER_ERROR_TYPE type) {
    switch (type) {
    case PRINTER_ERROR_TYPE::BATTERY_NG:
        return PelikoResult::BATTERY_SHORTAGE;
    case PRINTER_ERROR_TYPE::NO_BATTERY:
        return PelikoResult::BATTERY_NO_MOUNT;
    case PRINTER_ERROR_TYPE::BATTERY_TEMPERATURE_ABNORMALITY:
        return PelikoResult::BATTERY_OVERHEAT;
    case PRINTER_ERROR_TYPE::BATTERY_CHARGE_FAULT:
        return PelikoResult::BATTERY_CHARGE_FAULT;
    case PRINTER_ERROR_TYPE::FILM_COVER_JAMMED:
        return PelikoResult::FILM_OR_COVER_JAMMED;
    case PRINTER_ERROR_TYPE::DOOR_OPEN:
        return PelikoResult::DOOR_OPEN;
    case PRINTER_ERROR_TYPE::SOFTWARE_ABNORMALITY:
        return PelikoResult::SOFTWARE_ABNORMALITY;
    case PRINTER_ERROR_TYPE::HARDWARE_ABNORMALITY:
        return PelikoResult::HARDWARE_ABNORMALITY;
    case PRINTER_ERROR_TYPE::MECHANICAL_ABNORMALITY:
        return PelikoResult::MECHANICAL_ABNORMALITY;
    // These two kinds have no result of their own and share the general print error.
    case PRINTER_ERROR_TYPE::PRINTER_MECHANISM_FAULT:
    case PRINTER_ERROR_TYPE::UNKNOWN:
        break;
    }
    return PelikoResult::OTHER_PRINT_ERROR;
}

double size(COMPRESSION_RATIO ratio) {
    switch (ratio) {
    case COMPRESSION_RATIO::HIGH:
        return 40.0;
    case COMPRESSION_RATIO::MID:
        return 60.0;
    case COMPRESSION_RATIO::LOW:
        break;
    }
    // Leaving the switch by break means LOW, and any value outside the listed cases, gets the
    // largest limit.
    return 150.0;
}

double value(TIMER_OPTION option) {
    switch (option) {
    case TIMER_OPTION::OFF:
        return 0.0;
    case TIMER_OPTION::TWO_SECONDS:
        return 2.0;
    case TIMER_OPTION::TEN_SECONDS:
        break;
    }
    return 10.0;
}

IMAGE_QUALITY_MODE imageQualityMode(std::uint8_t raw) {
    return raw <= 1 ? static_cast<IMAGE_QUALITY_MODE>(raw) : IMAGE_QUALITY_MODE::UNKNOWN;
}

} // namespace peliko
