/*
 * Checks the helpers that read and write big-endian numbers, cut out ranges and format bytes. The
 * readers share one rule that the record parsers build on: a read past the end gives zero or an
 * empty array instead of an error.
 */
#include "protocol/Bytes.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

const Bytes kEight{0x01, 0x02, 0x03, 0x04, 0xFF, 0xFE, 0x80, 0x00};

TEST(ByteReaders, ReadBigEndianValuesInsideTheArray) {
    EXPECT_EQ(getUInt16(kEight, 0), 0x0102);
    EXPECT_EQ(getUInt16(kEight, 6), 0x8000);
    // 0xFFFE read as a signed 16-bit number is -2; 0x8000 on the next line is the lowest value,
    // -32768.
    EXPECT_EQ(getInt16(kEight, 4), -2);
    EXPECT_EQ(getInt16(kEight, 6), -32768);
    EXPECT_EQ(getUInt32(kEight, 0), 0x01020304u);
    EXPECT_EQ(getUInt32(kEight, 4), 0xFFFE8000u);
}

TEST(ByteReaders, AValueReachingPastTheEndReadsZeroAsAWhole) {
    EXPECT_EQ(getUInt16(kEight, 7), 0);
    EXPECT_EQ(getInt16(kEight, 7), 0);
    // Three of the four bytes exist, but no partial value is built from them.
    EXPECT_EQ(getUInt32(kEight, 5), 0u);
    EXPECT_EQ(getUInt32(kEight, 1000), 0u);
    EXPECT_EQ(getUInt16(Bytes{}, 0), 0);
    EXPECT_EQ(getUInt32(Bytes{0x01, 0x02, 0x03}, 0), 0u);
    // Adding 2 to this offset would wrap around to 1, so a bounds check by plain addition would
    // let it through.
    EXPECT_EQ(getUInt16(kEight, SIZE_MAX), 0);
}

TEST(ByteReaders, ObjectsTakeBothEndsAndNothingPastTheEnd) {
    // Both indexes are inclusive: 1 to 3 gives three bytes. An end past the array gives nothing
    // rather than a shortened range.
    EXPECT_EQ(objects(kEight, 1, 3), (Bytes{0x02, 0x03, 0x04}));
    EXPECT_EQ(objects(kEight, 7, 7), (Bytes{0x00}));
    EXPECT_EQ(objects(kEight, 4, 8), Bytes{});
    EXPECT_EQ(objects(kEight, 3, 2), Bytes{});
    EXPECT_EQ(objects(Bytes{}, 0, 0), Bytes{});
}

TEST(ByteReaders, SingleBytesAndTailsStopAtTheEnd) {
    EXPECT_EQ(getUInt8(kEight, 4), 0xFF);
    EXPECT_EQ(getUInt8(kEight, 8), 0);
    EXPECT_EQ(bytesFrom(kEight, 6), (Bytes{0x80, 0x00}));
    EXPECT_EQ(bytesFrom(kEight, 8), Bytes{});
    EXPECT_EQ(bytesFrom(Bytes{}, 0), Bytes{});
}

TEST(ByteWriters, AppendBigEndianValues) {
    Bytes bytes{0xAA};
    appendUInt16(bytes, 0x0102);
    appendUInt32(bytes, 0xFFFE8000);
    EXPECT_EQ(bytes, (Bytes{0xAA, 0x01, 0x02, 0xFF, 0xFE, 0x80, 0x00}));
}

TEST(ByteReaders, MasksHaveTheLowBitsSet) {
    EXPECT_EQ(lowBitMask(0), 0x00);
    EXPECT_EQ(lowBitMask(1), 0x01);
    EXPECT_EQ(lowBitMask(3), 0x07);
    EXPECT_EQ(lowBitMask(4), 0x0F);
    EXPECT_EQ(lowBitMask(8), 0xFF);
}

TEST(ByteReaders, HexBytesAreUpperCaseAndBlankSeparated) {
    EXPECT_EQ(hexBytes(Bytes{0x0a, 0xFF, 0x00}), "0A FF 00");
    EXPECT_EQ(hexBytes(Bytes{}), "");
}

} // namespace
} // namespace peliko
