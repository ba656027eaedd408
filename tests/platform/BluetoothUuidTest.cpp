/*
 * Checks that four-digit and full-length texts parse to comparable UUIDs and that malformed ones
 * give an empty result. Full text comes out in upper case, and only a UUID on the Bluetooth base
 * has a short value and a four-digit text.
 */
#include "platform/bluetooth/BluetoothUuid.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

TEST(BluetoothUuid, ShortFormsExpandOnTheBaseUuid) {
    const auto shortForm = BluetoothUuid::parse("ffe9");
    ASSERT_TRUE(shortForm.has_value());
    EXPECT_EQ(shortForm->toString(), "0000FFE9-0000-1000-8000-00805F9B34FB");
    EXPECT_EQ(*shortForm, BluetoothUuid::parse("0000ffe9-0000-1000-8000-00805f9b34fb"));
    EXPECT_EQ(*shortForm, BluetoothUuid::fromShort(0xFFE9));
    EXPECT_EQ(shortForm->shortValue(), 0xFFE9);
    EXPECT_EQ(shortForm->toShortestString(), "FFE9");
}

TEST(BluetoothUuid, LongFormsKeepTheirBytesAndCompareWithoutCase) {
    const auto service = BluetoothUuid::parse("70954782-2d83-473d-9e5f-81e1d02d5273");
    ASSERT_TRUE(service.has_value());
    EXPECT_EQ(service->toString(), "70954782-2D83-473D-9E5F-81E1D02D5273");
    EXPECT_EQ(service->toShortestString(), "70954782-2D83-473D-9E5F-81E1D02D5273");
    EXPECT_FALSE(service->shortValue().has_value());
    EXPECT_EQ(service, BluetoothUuid::parse("70954782-2D83-473D-9E5F-81E1D02D5273"));
    // One digit differs, 83 against 82 at the end of the first group, which is enough to make them
    // unequal.
    EXPECT_NE(service, BluetoothUuid::parse("70954783-2d83-473d-9e5f-81e1d02d5273"));
}

TEST(BluetoothUuid, RefusesOtherShapes) {
    // Several of these have the right length of 36 characters and fail on one position: an
    // underscore for a dash, a G for a digit, or a dash where a digit belongs.
    for (const char* text : {"", "FFE", "FFE9A", "GFE9", "0000FFE9000010008000-00805F9B34FB",
                             "0000FFE9-0000-1000-8000-00805F9B34F", "0000FFE9-0000-1000-8000_00805F9B34FB",
                             "0000FFE9-0000-1000-8000-00805F9B34FG", "0000FFE9--000-1000-8000-00805F9B34FB"}) {
        EXPECT_FALSE(BluetoothUuid::parse(text).has_value()) << text;
    }
}

} // namespace
} // namespace peliko
