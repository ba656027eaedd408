/*
 * Maps enumerators to their raw numbers and texts and back through constant tables. An
 * enumerator's ordinal is its row index, so going from a case to its number or text is a direct
 * array access, while going from a raw number to a case scans the table and casts the matching
 * index. A table and its enum must therefore change together, in the same order: a row inserted on
 * one side alone shifts every later case.
 */
#include "ErrorCodes.h"

#include <array>

namespace peliko {
namespace {

// Shared by several rows of both tables, so a text does not identify its code.
constexpr std::string_view kBusy = "The device is busy, please retry after some time";
constexpr std::string_view kCommunicationFailed = "Communication with device failed";

// Raw sets the width of the stored number: 64-bit for application errors, one byte for printer
// results.
template <typename Raw>
struct Row {
    Raw raw;
    std::string_view text;
};

// Indexed by ordinal.
constexpr std::array<Row<std::int64_t>, 19> kErrorCodes{{
    {1001, kBusy},
    {1003, "Connection with device is lost. Please ensure Bluetooth is enabled in Smartphone and Device is in range"},
    {1004, kCommunicationFailed},
    {1005, kCommunicationFailed},
    {1006, "The device doesn't support the operation"},
    {1007, "You must update App to support the connected device"},
    {1009, "Connection timeout occured during communication"},
    {1010, "Could not establish connection with device. Try Search and Connect again"},
    {1013, "The internet connection appears to be offline."},
    {1014, "Data with same UID already exist for another user"},
    {1015, ""},
    {1100, "PELIKO_ERROR"},
    {1030, ""},
    {1033, "Video creation failed"},
    {1034, "VIDEO_IMAGE_URL_NULL_ERROR"},
    {1035, "VIDEO_AUDIO_URL_NULL_ERROR"},
    {1036, "VIDEO_CREATION_CANCEL_BUTTON"},
    {1037, "VIDEO_IMAGE_DOWNLOAD_ERROR"},
    {1038, "VIDEO_AUDIO_DOWNLOAD_ERROR"},
}};

// Same rule: the row position picks the PelikoResult. 0x83 stands at index 7 and so belongs to
// OTHER_USERS_IN_USE.
constexpr std::array<Row<std::uint8_t>, 31> kResults{{
    {0x00, "SUCCESS"},
    {0x01, kBusy},
    {0x02, kBusy},
    {0x7F, kBusy},
    {0x80, kCommunicationFailed},
    {0x81, kCommunicationFailed},
    {0x82, kCommunicationFailed},
    {0x83, kBusy},
    {0x84, kCommunicationFailed},
    {0x85, kCommunicationFailed},
    {0x90, "Low battery. Please charge your device"},
    {0x91, "Device battery error"},
    {0x92, "Device battery overheated"},
    {0x93, "Device battery error"},
    {0xA0, "Firmware update file missing"},
    {0xA1, "Firmware update file seems to be corrupted. Please try again with valid data"},
    {0xA2, ""},
    {0xA3, "Firmware update failed, no sd card found on the connected device."},
    {0xB0, "Device cover seems to be opened. Please close it and try again"},
    {0xB1, "Film missing. Please add film and try again"},
    {0xB2, "Paper missing. Please add paper and try again"},
    {0xB3, "Image cannot be printed. Please try with another"},
    {0xB4, "Printing sheet jammed in tray. Please check your device"},
    {0xB5, "Printing operation cannot be completed. Please try again"},
    {0xC0, "Operation failed. Please try again."},
    {0xC1, "Turn LIVE View off."},
    {0xC2, "PROCESSING"},
    {0xF0, "Device software error"},
    {0xF1, "Device hardware error"},
    {0xF2, "Device mechanical error"},
    {0xF3, "UNKNOWN"},
}};

// Bare numbers in the order of supplementaryErrorrResult, without a text column.
constexpr std::array<std::uint32_t, 5> kSupplementaryCodes{0xDE002, 0xDE004, 0xDE005, 0xE0000, 0xE0001};

// Scans linearly because kErrorCodes is not sorted by raw value: 1100 comes before 1030. The first
// match wins, so a repeated raw number would make its later case unreachable. For 1100 the match
// is at index 11, which becomes PELIKO_ERROR.
template <typename Enum, typename Table, typename Raw>
std::optional<Enum> findByRaw(const Table& table, Raw raw, auto rawOf) {
    for (std::size_t ordinal = 0; ordinal < table.size(); ++ordinal) {
        if (rawOf(table[ordinal]) == raw) {
            return static_cast<Enum>(ordinal);
        }
    }
    return std::nullopt;
}

template <typename Enum>
constexpr std::size_t ordinal(Enum value) { return static_cast<std::size_t>(value); }

constexpr auto rowRaw = [](const auto& row) { return row.raw; };

} // namespace

// The index is not range-checked, here or in the functions below, so the argument must be a
// declared enumerator.
std::int64_t rawValue(PelikoErrorCode code) { return kErrorCodes[ordinal(code)].raw; }
std::uint8_t rawValue(PelikoResult result) { return kResults[ordinal(result)].raw; }
std::uint32_t rawValue(supplementaryErrorrResult code) { return kSupplementaryCodes[ordinal(code)]; }

// The view points at a string literal and stays valid for the whole run. It is empty for CANCELLED
// and CONNECTION_TIMEOUT.
std::string_view description(PelikoErrorCode code) { return kErrorCodes[ordinal(code)].text; }
std::string_view description(PelikoResult result) { return kResults[ordinal(result)].text; }

std::optional<PelikoErrorCode> pelikoErrorCode(std::int64_t raw) {
    return findByRaw<PelikoErrorCode>(kErrorCodes, raw, rowRaw);
}

// An unlisted byte such as 0x03 gives nullopt, not UNKNOWN, which is a listed case with its own
// byte 0xF3.
std::optional<PelikoResult> pelikoResult(std::uint8_t raw) {
    return findByRaw<PelikoResult>(kResults, raw, rowRaw);
}

// The table holds plain numbers instead of rows, so the accessor returns the element itself.
std::optional<supplementaryErrorrResult> supplementaryErrorResult(std::uint32_t raw) {
    return findByRaw<supplementaryErrorrResult>(kSupplementaryCodes, raw, [](std::uint32_t value) { return value; });
}

} // namespace peliko
