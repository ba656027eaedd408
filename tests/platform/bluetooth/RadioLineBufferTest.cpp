/*
 * Checks that RadioLineBuffer turns a byte stream into lines wherever the pieces are cut, and that
 * it refuses lines over its limit.
 */
#include "platform/bluetooth/virtualradio/RadioLineBuffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko::radio {
namespace {

// Takes lines until nextLine() has none; an unfinished line stays in the buffer.
std::vector<std::string> drain(RadioLineBuffer& buffer) {
    std::vector<std::string> lines;
    while (auto line = buffer.nextLine()) {
        lines.push_back(*line);
    }
    return lines;
}

TEST(RadioLineBuffer, JoinsPiecesAndSplitsBursts) {
    RadioLineBuffer buffer;
    EXPECT_TRUE(buffer.append("{\"op\":"));
    EXPECT_THAT(drain(buffer), testing::IsEmpty());
    EXPECT_TRUE(buffer.append("\"stopScan\"}\n{}\n\n{\"op"));
    // The blank line counts as a line, and the trailing {"op stays behind for the next piece.
    EXPECT_THAT(drain(buffer), testing::ElementsAre("{\"op\":\"stopScan\"}", "{}", ""));
    EXPECT_TRUE(buffer.append("\"}\n"));
    EXPECT_THAT(drain(buffer), testing::ElementsAre("{\"op\"}"));
}

TEST(RadioLineBuffer, RefusesALineLongerThanTheLimitUntilCleared) {
    RadioLineBuffer buffer(8);
    // A finished line of exactly 8 bytes fits, and the 4 bytes after it count afresh.
    EXPECT_TRUE(buffer.append("12345678\n1234"));
    EXPECT_TRUE(buffer.append("5678"));
    EXPECT_FALSE(buffer.hasOverflowed());
    // The ninth byte of an unfinished line is already too many.
    EXPECT_FALSE(buffer.append("9"));
    EXPECT_TRUE(buffer.hasOverflowed());
    EXPECT_FALSE(buffer.append("\n{}\n"));
    // After an overflow even the finished "12345678" is no longer handed out.
    EXPECT_THAT(drain(buffer), testing::IsEmpty());
    buffer.clear();
    EXPECT_TRUE(buffer.append("{}\n"));
    EXPECT_THAT(drain(buffer), testing::ElementsAre("{}"));
}

TEST(RadioLineBuffer, TakesALineOfExactlyOneMebibyte) {
    RadioLineBuffer buffer;
    const std::string longest(RadioLineBuffer::kMaximumLineLength, 'x');
    EXPECT_TRUE(buffer.append(longest + "\n"));
    EXPECT_THAT(drain(buffer), testing::ElementsAre(longest));
    // One byte over is refused although its newline comes in the same piece.
    EXPECT_FALSE(buffer.append(longest + "x\n"));
}

} // namespace
} // namespace peliko::radio
