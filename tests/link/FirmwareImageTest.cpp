/*
 * Pins down how FirmwareImage::read and dataFromHexString take in text. A table of small hex files
 * is read one by one, and the start address and the joined data bytes are compared. The reader
 * passes over lines it cannot use, while text that is not UTF-8 gives no image at all.
 */
#include "link/FirmwareImage.h"

#include "tests/link/IntelHexRecords.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

struct ReadingCase {
    const char* name;
    std::string file;
    std::uint32_t addr;
    Bytes data;
};

// The lenient reading: what it takes, and everything it passes over.
TEST(FirmwareImage, ReadsDataFromTheFirstRecordsFullAddress) {
    // Characters 9 and 10 are the first data byte, after the colon, count, address and type. It
    // turns from 11 into 99 while the checksum still fits 11, so a reader that verified checksums
    // would drop the record.
    const std::string damaged = dataRecord(0x0000, {0x11, 0x22}).replace(9, 2, "99");
    const ReadingCase cases[] = {
        {"extended linear address 0x0800",
         hexFile({extendedLinearAddress(0x0800), dataRecord(0x0100, {1, 2}), kEndOfFile}), 0x08000100, {1, 2}},
        {"no data record", hexFile({extendedLinearAddress(0x0800), kEndOfFile}), 0, {}},
        {"Windows line ends", hexFile({dataRecord(0x0010, {1}), dataRecord(0x0011, {2})}, "\r\n"), 0x10, {1, 2}},
        {"the same address twice", hexFile({dataRecord(0x0000, {1}), dataRecord(0x0000, {2})}), 0, {1, 2}},
        {"gaps closed", hexFile({dataRecord(0x0000, {1}), dataRecord(0x0100, {2})}), 0, {1, 2}},
        {"checksum not verified", hexFile({damaged}), 0, {0x99, 0x22}},
        {"extended segment address ignored",
         hexFile({record(0x02, 0, {0x10, 0x00}), dataRecord(0x0004, {7})}), 0x04, {7}},
        {"later extended address moves nothing already read",
         hexFile({dataRecord(0x0004, {1}), extendedLinearAddress(0x0001), dataRecord(0x0000, {2})}), 0x04, {1, 2}},
        {"records after the end of file", hexFile({kEndOfFile, dataRecord(0x0002, {5})}), 0x02, {5}},
        {"every newline character ends a line",
         dataRecord(0, {1}) + "\v" + dataRecord(1, {2}) + "\f" + dataRecord(2, {3}) + "\r" + dataRecord(3, {4}) +
             "\xC2\x85" + dataRecord(4, {5}) + "\xE2\x80\xA8" + dataRecord(5, {6}) + "\xE2\x80\xA9" +
             dataRecord(6, {7}),
         0, {1, 2, 3, 4, 5, 6, 7}},
        {"lines that are no records or leave half a byte",
         hexFile({"# comment", "", ":", ":0100", ":zz00000001", ":01zz000001", ":0100000g01", ":0300000001",
                  ":02000004080", ":0200000001 2FF", dataRecord(0x0040, {9})}),
         0x40, {9}},
        {"a pair without digits reads as 0", hexFile({":01100000z1FF"}), 0x1000, {0x00}},
    };
    for (const ReadingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto image = FirmwareImage::read(bytesOf(c.file));
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->addr, c.addr);
        EXPECT_EQ(image->data, c.data);
        // The length stays 0 even when data was read; the size is that of the data.
        EXPECT_EQ(image->len, 0);
    }
}

TEST(FirmwareImage, RefusesTextThatIsNotUtf8) {
    EXPECT_FALSE(FirmwareImage::read(bytesOf(dataRecord(0, {1}) + "\xFF\n")).has_value());
    // Empty text is valid UTF-8 and gives an image without data, not a failure.
    EXPECT_TRUE(FirmwareImage::read(bytesOf("")).has_value());
}

TEST(FirmwareImage, HexPairsReadLikeATextScanner) {
    // Each pair is scanned up to its first non-digit: "1G" gives 1 and "G1" gives 0. A tab counts
    // as half of a pair, so "\t7" is one byte.
    const std::pair<std::string_view, Bytes> readable[] = {
        {"", {}},
        {"<0A 0b>", {0x0A, 0x0B}},
        {"  <FF00>  ", {0xFF, 0x00}},
        {"1G", {0x01}},
        {"G1", {0x00}},
        {"\t7", {0x07}},
    };
    for (const auto& [text, bytes] : readable) {
        EXPECT_EQ(dataFromHexString(text), bytes) << text;
    }
    EXPECT_FALSE(dataFromHexString("ABC").has_value());
    EXPECT_FALSE(dataFromHexString("A B C").has_value());
    // The literal is split because the compiler would otherwise take the 1 as part of the hex
    // escape.
    EXPECT_FALSE(dataFromHexString("\xC3\xA9" "1").has_value());
}

} // namespace
} // namespace peliko
