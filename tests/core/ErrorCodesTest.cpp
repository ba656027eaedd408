/*
 * Checks the error type, its texts and the lookups between enumerators and raw numbers. An error
 * carries a general code, a device result and a supplementary code, and the tests pin down which
 * of them supplies the description and number. Lookups from raw values give nullopt for numbers
 * outside the tables, and loops over the enumerators confirm that conversion there and back loses
 * nothing.
 */
#include "core/PelikoError.h"
#include "core/RequestError.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

using Code = PelikoErrorCode;
using Result = PelikoResult;
using Supplementary = supplementaryErrorrResult;

// An error with the text and number it must report.
struct ErrorCase {
    PelikoError error;
    std::string_view description;
    std::int64_t code;
};

TEST(PelikoError, DescribesItselfFromItsCodeOrFromTheDeviceResult) {
    // With PELIKO_ERROR, text and number come from the device result: NO_FILM_REMAINING gives its
    // paper message and 0xB2. With another code the result is ignored, so PELIKO_TIME_OUT_ERROR
    // beside the same NO_FILM_REMAINING reports 1009 and its own text. Some codes have an empty
    // text, which is a valid answer and not a failed lookup.
    const ErrorCase cases[] = {
        {{Code::PELIKO_ERROR, Result::NO_FILM_REMAINING, Supplementary::UNKNOWN},
         "Paper missing. Please add paper and try again", 0xB2},
        {{Code::PELIKO_ERROR, Result::OK, Supplementary::UNKNOWN}, "SUCCESS", 0},
        {{Code::PELIKO_ERROR, Result::UNKNOWN, Supplementary::UNKNOWN}, "UNKNOWN", 0xF3},
        {{Code::PELIKO_ERROR, Result::FIRMWARE_UPDATE_FAILURE, Supplementary::UNKNOWN}, "", 0xA2},
        {{Code::PELIKO_ERROR, Result::NOW_PRINTING_ERROR, Supplementary::UNKNOWN}, "PROCESSING", 0xC2},
        {{Code::CANCELLED, Result::UNKNOWN, Supplementary::UNKNOWN}, "", 1015},
        {{Code::CONNECTION_TIMEOUT, Result::OK, Supplementary::UNKNOWN}, "", 1030},
        {{Code::INVALID_RESPONSE, Result::UNKNOWN, Supplementary::UNKNOWN}, "Communication with device failed", 1005},
        {{Code::INVALID_CHECKSUM, Result::UNKNOWN, Supplementary::UNKNOWN}, "Communication with device failed", 1004},
        {{Code::CONNECTION_LOSE, Result::UNKNOWN, Supplementary::PRINTER_OFF_UNEXPECTEDLY},
         "Connection with device is lost. Please ensure Bluetooth is enabled in Smartphone and Device is in range", 1003},
        {{Code::PELIKO_TIME_OUT_ERROR, Result::NO_FILM_REMAINING, Supplementary::UNKNOWN},
         "Connection timeout occured during communication", 1009},
        {{Code::VIDEO_AUDIO_DOWNLOAD_ERROR, Result::UNKNOWN, Supplementary::UNKNOWN}, "VIDEO_AUDIO_DOWNLOAD_ERROR", 1038},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.error.errorDescription(), c.description);
        // The expected text is a string_view, copied to a std::string to get the terminating zero
        // that a C string comparison needs.
        EXPECT_STREQ(c.error.what(), std::string(c.description).c_str());
        EXPECT_EQ(c.error.code(), c.code);
    }
}

TEST(PelikoError, IsThrownAndCaughtAsAValueWithItsThreeFields) {
    try {
        // Thrown by value and caught through the base class reference, which keeps the whole
        // object. The cast below then reaches the two fields read from PelikoError; as a reference
        // cast, it would throw if the type were wrong.
        throw PelikoError(Code::FAIL_TO_CONNECT, Result::UNKNOWN, Supplementary::UNABLE_TO_CONNECT);
    } catch (const ErrorProtocol& error) {
        EXPECT_EQ(error.errorCode(), Code::FAIL_TO_CONNECT);
        const auto& pelikoError = dynamic_cast<const PelikoError&>(error);
        EXPECT_EQ(pelikoError.supplimentaryErrorCode(), Supplementary::UNABLE_TO_CONNECT);
        EXPECT_EQ(pelikoError.resultCode(), Result::UNKNOWN);
    }
}

TEST(PelikoError, FieldsChangeTheTextTheyDescribe) {
    PelikoError error(Code::CANCELLED, Result::DOOR_OPEN, Supplementary::UNKNOWN);
    // DOOR_OPEN had no effect on the text while the code was CANCELLED. Switching to PELIKO_ERROR
    // makes it the source, and both errorDescription and what must follow later changes instead of
    // keeping an earlier text.
    error.setErrorCode(Code::PELIKO_ERROR);
    EXPECT_EQ(error.errorDescription(), "Device cover seems to be opened. Please close it and try again");
    error.setResultCode(Result::BATTERY_SHORTAGE);
    EXPECT_STREQ(error.what(), "Low battery. Please charge your device");
}

TEST(PelikoResultCodes, ByteLookupGivesTheTableCaseOrNothing) {
    // Bytes without an entry, such as 0x03 or 0x86, give nothing and are not mapped to UNKNOWN,
    // which has the byte 0xF3 of its own.
    const std::pair<std::uint8_t, std::optional<Result>> cases[] = {
        {0x00, Result::OK},           {0x01, Result::PRINTER_BUSY},     {0x7F, Result::PELIKO_PENDING_RESPONSE},
        {0x90, Result::BATTERY_SHORTAGE}, {0xB2, Result::NO_FILM_REMAINING}, {0xC2, Result::NOW_PRINTING_ERROR},
        {0xF3, Result::UNKNOWN},      {0x03, std::nullopt},             {0x86, std::nullopt},
        {0x94, std::nullopt},         {0xA4, std::nullopt},             {0xB6, std::nullopt},
        {0xC3, std::nullopt},         {0xF4, std::nullopt},             {0xFF, std::nullopt},
    };
    for (const auto& [raw, expected] : cases) {
        // Converted to int because a stream would print a uint8_t as a character.
        EXPECT_EQ(pelikoResult(raw), expected) << int(raw);
        if (expected) {
            EXPECT_EQ(rawValue(*expected), raw);
        }
    }
}

TEST(PelikoResultCodes, EveryCaseRoundTripsThroughItsRawByte) {
    // Covers the whole enumeration as long as UNKNOWN stays the last enumerator and the values
    // count up from 0 without gaps. An enumerator added after UNKNOWN would go untested.
    for (int ordinal = 0; ordinal <= static_cast<int>(Result::UNKNOWN); ++ordinal) {
        const auto result = static_cast<Result>(ordinal);
        EXPECT_EQ(pelikoResult(rawValue(result)), result);
    }
}

TEST(PelikoErrorCodes, IntegerLookupFollowsTheUnorderedTable) {
    // Raw codes do not follow the enumerators' order: PELIKO_ERROR is number 11 in the enumeration
    // but 1100 as a raw code, so neither can be computed from the other. 1002 and 1039 have no
    // entry.
    EXPECT_EQ(pelikoErrorCode(1002), std::nullopt);
    EXPECT_EQ(pelikoErrorCode(1030), Code::CONNECTION_TIMEOUT);
    EXPECT_EQ(pelikoErrorCode(1100), Code::PELIKO_ERROR);
    EXPECT_EQ(pelikoErrorCode(1001), Code::CONCURRENT_REQUEST);
    EXPECT_EQ(pelikoErrorCode(1039), std::nullopt);
    EXPECT_EQ(static_cast<int>(Code::PELIKO_ERROR), 11);
    EXPECT_EQ(description(Code::CONCURRENT_REQUEST), "The device is busy, please retry after some time");
    // VIDEO_AUDIO_DOWNLOAD_ERROR must stay last for this loop to reach each code.
    for (int ordinal = 0; ordinal <= static_cast<int>(Code::VIDEO_AUDIO_DOWNLOAD_ERROR); ++ordinal) {
        const auto code = static_cast<Code>(ordinal);
        EXPECT_EQ(pelikoErrorCode(rawValue(code)), code);
    }
}

TEST(SupplementaryCodes, OnlyTheListedValuesAreCases) {
    EXPECT_EQ(supplementaryErrorResult(0xDE002), Supplementary::UNABLE_TO_CONNECT);
    // Directly between two listed values (0xDE002 and 0xDE004), so a simple range test would
    // wrongly accept it.
    EXPECT_EQ(supplementaryErrorResult(0xDE003), std::nullopt);
    EXPECT_EQ(supplementaryErrorResult(0xE0001), Supplementary::UNKNOWN);
    EXPECT_EQ(rawValue(Supplementary::PC_BLUETOOTH_OFF), 0xDE004u);
    EXPECT_EQ(rawValue(Supplementary::NOT_ENOUGH_FILM), 0xE0000u);
}

TEST(RequestError, CarriesOnlyItsText) {
    const RequestError error = RequestError::Descrption("Invalid image");
    EXPECT_EQ(error.text(), "Invalid image");
}

} // namespace
} // namespace peliko
