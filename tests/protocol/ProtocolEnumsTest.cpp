/*
 * Pins the lookups by which raw numbers become enum cases, and the texts, sizes and settings
 * attached to other enums. Raw numbers go through fromRawValue, which gives nothing for a number
 * without a case, while imageQualityMode and printerErrorType answer such input with UNKNOWN. An
 * error word takes two steps: printerErrorType picks one error kind from its bits, and errorCode
 * turns that kind into a printer result.
 */
#include "protocol/PelikoTask.h"
#include "protocol/ProtocolEnums.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

TEST(ProtocolEnums, RawValuesGiveTheirCaseOrNothing) {
    // A gap in the numbering gives nothing, whereas an UNKNOWN that has its own number, such as
    // 0xFF or 32 below, is found like other cases.
    EXPECT_EQ(fromRawValue<DEVICE_INFO_SERVICE_TYPE>(6), DEVICE_INFO_SERVICE_TYPE::SYSTEM_ID);
    EXPECT_EQ(fromRawValue<DEVICE_INFO_SERVICE_TYPE>(4), std::nullopt);
    EXPECT_EQ(fromRawValue<DEVICE_INFO_SERVICE_TYPE>(5), std::nullopt);
    EXPECT_EQ(fromRawValue<PrinterMountedHeadType>(0xFF), PrinterMountedHeadType::UNKNOWN);
    EXPECT_EQ(fromRawValue<PrinterMountedHeadType>(0x02), std::nullopt);
    EXPECT_EQ(fromRawValue<PICTURE_TYPE>(0x04), PICTURE_TYPE::PICINF_PICTYPE_PNG);
    EXPECT_EQ(fromRawValue<PICTURE_TYPE>(0x03), std::nullopt);
    EXPECT_EQ(fromRawValue<PICTURE_TYPE>(0x08), std::nullopt);
    EXPECT_EQ(fromRawValue<PICTURE_OPTION>(0x08), PICTURE_OPTION::PICINF_PICOP_3DLUT);
    // 0x18 contains the bit of 0x08 and still gives nothing: values are matched whole, not bit by
    // bit.
    EXPECT_EQ(fromRawValue<PICTURE_OPTION>(0x18), std::nullopt);
    // True is 0xFF here, so 1 is not accepted as a truth value.
    EXPECT_EQ(fromRawValue<BOOL>(0x01), std::nullopt);
    EXPECT_EQ(fromRawValue<BOOL>(0xFF), BOOL::TRUE);
    EXPECT_EQ(rawValue(BOOL::TRUE), 0xFF);
    EXPECT_EQ(fromRawValue<PRINTER_ERROR_TYPE>(7), std::nullopt);
    EXPECT_EQ(fromRawValue<PRINTER_ERROR_TYPE>(32), PRINTER_ERROR_TYPE::UNKNOWN);
    EXPECT_EQ(fromRawValue<PRINTER_PRINT_OR_DISCRAGE_RESULT>(0x7F),
              PRINTER_PRINT_OR_DISCRAGE_RESULT::PROCESSING_IN_PROGRESS);
    EXPECT_EQ(fromRawValue<CHARGER_TYPE>(10), std::nullopt);
    EXPECT_EQ(fromRawValue<LED_PATTERN_COLOR>(0x7C1F), LED_PATTERN_COLOR::PINK);
    EXPECT_EQ(fromRawValue<E_AREA>(-1), std::nullopt);
}

TEST(ProtocolEnums, ImageQualityModeIsMadeFromAnyByte) {
    EXPECT_EQ(imageQualityMode(0), IMAGE_QUALITY_MODE::THREED_LUT_OFF);
    EXPECT_EQ(imageQualityMode(1), IMAGE_QUALITY_MODE::THREED_LUT_ON);
    EXPECT_EQ(imageQualityMode(2), IMAGE_QUALITY_MODE::UNKNOWN);
    EXPECT_EQ(imageQualityMode(7), IMAGE_QUALITY_MODE::UNKNOWN);
}

// Only the most significant error bit counts; bits 7 to 28 name no error.
TEST(ProtocolEnums, ErrorWordGivesItsMostSignificantError) {
    // 0x41 has bits 6 and 0 set and gives the door error of bit 6. In 0xC1 bit 7 is on top and
    // names nothing, and the search does not go on down to bit 6, so the answer is UNKNOWN. The
    // word 0, with no bit set, gives the same.
    const std::pair<std::uint32_t, PRINTER_ERROR_TYPE> cases[] = {
        {0, PRINTER_ERROR_TYPE::UNKNOWN},
        {1, PRINTER_ERROR_TYPE::BATTERY_NG},
        {3, PRINTER_ERROR_TYPE::NO_BATTERY},
        {0x04, PRINTER_ERROR_TYPE::BATTERY_TEMPERATURE_ABNORMALITY},
        {0x0F, PRINTER_ERROR_TYPE::BATTERY_CHARGE_FAULT},
        {0x10, PRINTER_ERROR_TYPE::FILM_COVER_JAMMED},
        {0x20, PRINTER_ERROR_TYPE::PRINTER_MECHANISM_FAULT},
        {0x41, PRINTER_ERROR_TYPE::DOOR_OPEN},
        {0x80, PRINTER_ERROR_TYPE::UNKNOWN},
        {0xC1, PRINTER_ERROR_TYPE::UNKNOWN},
        {1u << 28, PRINTER_ERROR_TYPE::UNKNOWN},
        {1u << 29, PRINTER_ERROR_TYPE::SOFTWARE_ABNORMALITY},
        {0x7FFFFFFF, PRINTER_ERROR_TYPE::HARDWARE_ABNORMALITY},
        {0xFFFFFFFF, PRINTER_ERROR_TYPE::MECHANICAL_ABNORMALITY},
    };
    for (const auto& [word, type] : cases) {
        EXPECT_EQ(printerErrorType(word), type) << std::hex << word;
    }
}

TEST(ProtocolEnums, ErrorKindsStandForPrinterResults) {
    using Type = PRINTER_ERROR_TYPE;
    // Two kinds share OTHER_PRINT_ERROR, so the result does not lead back to the kind. Since the
    // word 0 gives UNKNOWN, running it through both steps ends in OTHER_PRINT_ERROR as well, not
    // in a success result.
    const std::pair<Type, PelikoResult> cases[] = {
        {Type::BATTERY_NG, PelikoResult::BATTERY_SHORTAGE},
        {Type::NO_BATTERY, PelikoResult::BATTERY_NO_MOUNT},
        {Type::BATTERY_TEMPERATURE_ABNORMALITY, PelikoResult::BATTERY_OVERHEAT},
        {Type::BATTERY_CHARGE_FAULT, PelikoResult::BATTERY_CHARGE_FAULT},
        {Type::FILM_COVER_JAMMED, PelikoResult::FILM_OR_COVER_JAMMED},
        {Type::PRINTER_MECHANISM_FAULT, PelikoResult::OTHER_PRINT_ERROR},
        {Type::DOOR_OPEN, PelikoResult::DOOR_OPEN},
        {Type::SOFTWARE_ABNORMALITY, PelikoResult::SOFTWARE_ABNORMALITY},
        {Type::HARDWARE_ABNORMALITY, PelikoResult::HARDWARE_ABNORMALITY},
        {Type::MECHANICAL_ABNORMALITY, PelikoResult::MECHANICAL_ABNORMALITY},
        {Type::UNKNOWN, PelikoResult::OTHER_PRINT_ERROR},
    };
    for (const auto& [type, result] : cases) {
        EXPECT_EQ(errorCode(type), result) << rawValue(type);
    }
}

TEST(ProtocolEnums, CompressionSizesAndTimerSeconds) {
    // Whole numbers of this size are exact as doubles, so plain equality is enough.
    EXPECT_EQ(size(COMPRESSION_RATIO::HIGH), 40.0);
    EXPECT_EQ(size(COMPRESSION_RATIO::MID), 60.0);
    EXPECT_EQ(size(COMPRESSION_RATIO::LOW), 150.0);
    EXPECT_EQ(value(TIMER_OPTION::OFF), 0.0);
    EXPECT_EQ(value(TIMER_OPTION::TWO_SECONDS), 2.0);
    EXPECT_EQ(value(TIMER_OPTION::TEN_SECONDS), 10.0);
}

TEST(PelikoTaskKinds, TextsAndIdleTimerByKind) {
    EXPECT_EQ(static_cast<int>(PelikoTask::PRINTER_INFO_ADITIONAL), 23);
    EXPECT_EQ(static_cast<int>(PelikoTask::PRINTING), 11);
    EXPECT_EQ(stringValue(PelikoTask::IMAGE_TRANSFER), "Sending...");
    EXPECT_EQ(stringValue(PelikoTask::FRAME_TRANSFER), "Setting...");
    EXPECT_EQ(stringValue(PelikoTask::URL_UPLOAD_AUDIO), "Uploading...");
    EXPECT_EQ(stringValue(PelikoTask::POST_VIEW_UPLOAD), "Receiving recorded image...");
    EXPECT_EQ(stringValue(PelikoTask::PRINTING), "Printing...");
    EXPECT_EQ(stringValue(PelikoTask::FIRMWARE_BACKUP), "Backup in progress...");
    EXPECT_EQ(stringValue(PelikoTask::FIRMWARE_PROGRAM), "Updating...");
    EXPECT_EQ(stringValue(PelikoTask::INFO), "");
    EXPECT_EQ(stringValue(PelikoTask::PRINTER_INFO_ADITIONAL), "");
    // The numbers are cast back to kinds, so a kind numbered above 23 is checked only once this
    // bound is raised. PRINTER_INFO_ADITIONAL has no text, like INFO, but still disables the idle
    // timer.
    for (int kind = 0; kind <= 23; ++kind) {
        const auto task = static_cast<PelikoTask>(kind);
        EXPECT_EQ(disableIdleTimer(task), task != PelikoTask::INFO) << kind;
    }
}

} // namespace
} // namespace peliko
