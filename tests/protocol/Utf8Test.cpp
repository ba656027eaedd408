#include "protocol/Utf8.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

TEST(Utf8Text, AcceptsWellFormedTextWithItsNulBytes) {
    EXPECT_EQ(utf8Text(Bytes{}), "");
    EXPECT_EQ(utf8Text(Bytes{'Q', 'Z', 0x00, '1'}), std::string("QZ\0" "1", 4));
    EXPECT_EQ(utf8Text(Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80}),
              "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8Text(Bytes{0xF4, 0x8F, 0xBF, 0xBF}), "\xF4\x8F\xBF\xBF");
}

TEST(Utf8Text, RefusesMalformedSequences) {
    const Bytes cases[] = {
        {0x80},                   // continuation without a lead
        {0xC3},                   // cut short
        {'a', 0xE2, 0x82},        // cut short at the end
        {0xC3, 0x28},             // bad continuation
        {0xC0, 0xAF},             // overlong '/'
        {0xE0, 0x80, 0xAF},       // overlong
        {0xED, 0xA0, 0x80},       // surrogate
        {0xF4, 0x90, 0x80, 0x80}, // above U+10FFFF
        {0xF8, 0x88, 0x80, 0x80, 0x80},
        {0xFF},
    };
    for (const Bytes& bytes : cases) {
        EXPECT_FALSE(utf8Text(bytes).has_value()) << hexBytes(bytes);
    }
}

} // namespace
} // namespace peliko
