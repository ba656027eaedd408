#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace peliko {

// The enumerators are declared in table order, so a value's ordinal is its
// position; the wire and stored numbers are their raw values below.

// The application's own error numbers.
enum class PelikoErrorCode : std::uint8_t {
    CONCURRENT_REQUEST,
    CONNECTION_LOSE,
    INVALID_CHECKSUM,
    INVALID_RESPONSE,
    NOT_SUPPORTED,
    APP_UPDATE_REQUIRED,
    PELIKO_TIME_OUT_ERROR,
    FAIL_TO_CONNECT,
    NO_INTERNET_ERROR,
    DUPLICATE_DATA_FOUND_SERVER_ERROR,
    CANCELLED,
    PELIKO_ERROR,
    CONNECTION_TIMEOUT,
    VIDEO_CREATION_FAILED,
    VIDEO_IMAGE_URL_NULL_ERROR,
    VIDEO_AUDIO_URL_NULL_ERROR,
    VIDEO_CREATION_CANCEL_BUTTON,
    VIDEO_IMAGE_DOWNLOAD_ERROR,
    VIDEO_AUDIO_DOWNLOAD_ERROR,
};

// The printer's result and status byte of every reply frame.
enum class PelikoResult : std::uint8_t {
    OK,
    PRINTER_BUSY,
    CAMERA_BUSY,
    PELIKO_PENDING_RESPONSE,
    PELIKO_INVALID_SID,
    PARAMETER_ERROR,
    SEQUENCE_ERROR,
    OTHER_USERS_IN_USE,
    SECURITY_CODE_ERROR,
    COMMUNICATION_TIMEOUT,
    BATTERY_SHORTAGE,
    BATTERY_NO_MOUNT,
    BATTERY_OVERHEAT,
    BATTERY_CHARGE_FAULT,
    FIRMWARE_UPDATE_NO_DATA,
    FIRMWARE_UPDATE_DATA_ERROR,
    FIRMWARE_UPDATE_FAILURE,
    FIRMWARE_UPDATE_SDCARD_ERROR,
    DOOR_OPEN,
    NO_FILM_PACK,
    NO_FILM_REMAINING,
    NO_IMAGE_DATA,
    FILM_OR_COVER_JAMMED,
    OTHER_PRINT_ERROR,
    MEMORY_FULL_ERROR,
    POST_VIEW_PRINT_ERROR,
    NOW_PRINTING_ERROR,
    SOFTWARE_ABNORMALITY,
    HARDWARE_ABNORMALITY,
    MECHANICAL_ABNORMALITY,
    UNKNOWN,
};

// Connection codes shown to the user as hexadecimal numbers; they have no text.
enum class supplementaryErrorrResult : std::uint8_t {
    UNABLE_TO_CONNECT,
    PC_BLUETOOTH_OFF,
    PRINTER_OFF_UNEXPECTEDLY,
    NOT_ENOUGH_FILM,
    UNKNOWN,
};

std::int64_t rawValue(PelikoErrorCode code);
std::uint8_t rawValue(PelikoResult result);
std::uint32_t rawValue(supplementaryErrorrResult code);

std::string_view description(PelikoErrorCode code);
std::string_view description(PelikoResult result);

// Raw value to case; a raw value the tables do not list gives no case.
std::optional<PelikoErrorCode> pelikoErrorCode(std::int64_t rawValue);
std::optional<PelikoResult> pelikoResult(std::uint8_t rawValue);
std::optional<supplementaryErrorrResult> supplementaryErrorResult(std::uint32_t rawValue);

} // namespace peliko
