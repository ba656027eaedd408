/*
 * Runs tables of accepted and refused texts through the UUID parser, then checks equality and the
 * shortest text. Short forms are widened onto the Bluetooth base UUID, so they compare equal to
 * the full text of the same UUID.
 */
#include "platform/bluetooth/BluetoothUuid.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

TEST(BluetoothUuid, ReadsShortAndCanonicalFormsInAnyCase) {
    // The 0x prefix is accepted in either case, and 0000 is a valid number, not a missing one. The
    // last row has E0FF where a short form would put its digits, but another tail, so it stays as
    // it is.
    const std::pair<const char*, const char*> cases[] = {
        {"FFE9", "0000FFE9-0000-1000-8000-00805F9B34FB"},
        {"0xffe9", "0000FFE9-0000-1000-8000-00805F9B34FB"},
        {"0X180A", "0000180A-0000-1000-8000-00805F9B34FB"},
        {"0000", "00000000-0000-1000-8000-00805F9B34FB"},
        {"70954782-2d83-473d-9e5f-81e1d02d5273", "70954782-2D83-473D-9E5F-81E1D02D5273"},
        {"0000E0FF-3C17-D293-8E48-14FE2E4DA212", "0000E0FF-3C17-D293-8E48-14FE2E4DA212"},
    };
    for (const auto& [text, canonical] : cases) {
        const auto uuid = BluetoothUuid::parse(text);
        ASSERT_TRUE(uuid.has_value()) << text;
        EXPECT_EQ(uuid->toString(), canonical);
    }
}

TEST(BluetoothUuid, RefusesOtherTexts) {
    // Near misses: 0xFFE is a digit short, and x0FFE9 has the length of a prefixed form but the
    // prefix reversed. The row ending in 2120 has 36 characters but lacks the first dash, and the
    // last row has all 32 digits with no dashes.
    const char* cases[] = {
        "",
        "FFE",
        "FFE9A",
        "0xFFE",
        "x0FFE9",
        "GFE9",
        "FF E9",
        "{0000E0FF-3C17-D293-8E48-14FE2E4DA212}",
        "0000E0FF3C17-D293-8E48-14FE2E4DA2120",
        "0000E0FF-3C17-D293-8E48-14FE2E4DA21",
        "0000E0FF-3C17-D293-8E48-14FE2E4DA2G2",
        "0000E0FF_3C17-D293-8E48-14FE2E4DA212",
        "0000E0FF3C17D2938E4814FE2E4DA212",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(BluetoothUuid::parse(text).has_value()) << text;
    }
}

TEST(BluetoothUuid, AShortUuidEqualsItsFormOnTheBaseUuid) {
    EXPECT_EQ(BluetoothUuid::fromShort(0x2A29), BluetoothUuid::parse("00002a29-0000-1000-8000-00805f9b34fb"));
    EXPECT_EQ(BluetoothUuid::parse("2a29"), BluetoothUuid::parse("0x2A29"));
    EXPECT_NE(BluetoothUuid::fromShort(0x2A29), BluetoothUuid::fromShort(0x2A24));
    // Both hold E0FF in the same place; the tail decides, so a comparison of the short digits
    // alone would be wrong.
    EXPECT_NE(BluetoothUuid::fromShort(0xE0FF), BluetoothUuid::parse("0000E0FF-3C17-D293-8E48-14FE2E4DA212"));
}

TEST(BluetoothUuid, ShortestTextIsFourDigitsOnlyOnTheBase) {
    EXPECT_EQ(BluetoothUuid::fromShort(0xFFE9).toShortestString(), "FFE9");
    EXPECT_EQ(BluetoothUuid::fromShort(0xFFE9).shortValue(), 0xFFE9);
    const auto printService = BluetoothUuid::parse("70954782-2d83-473d-9e5f-81e1d02d5273");
    ASSERT_TRUE(printService.has_value());
    EXPECT_EQ(printService->toShortestString(), "70954782-2D83-473D-9E5F-81E1D02D5273");
    // A UUID off the base has no short value, so callers have to expect an empty result.
    EXPECT_FALSE(printService->shortValue().has_value());
}

} // namespace
} // namespace peliko
