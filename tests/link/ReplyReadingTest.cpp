/*
 * Checks how ReplyReading sorts a notification: a usable reply, a failure the asked command itself
 * reported, or anything else. The table feeds one notification per case through PrintImageResponse
 * and compares the reading's three answers. Two further tests cover a parser that returns null and
 * a reading that names no command.
 */
#include "link/Task/ReplyReading.h"
#include "protocol/Data/Response/PrintImageResponse.h"
#include "tests/protocol/ReplyFrames.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace peliko {
namespace {

constexpr std::uint8_t kParameterErrorResult = 0x81;

// `parsed` means that a response object came out, even one that cannot be used; `ownFailure` is
// compared just for readings that are not usable.
struct ReadingCase {
    std::string description;
    std::optional<Bytes> notification;
    bool usable;
    bool parsed;
    bool ownFailure;
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.description; }

Bytes withBadChecksum(Bytes frame) {
    // Flipping one bit makes the byte differ from the right checksum, whatever its value was.
    frame.back() ^= 0x01;
    return frame;
}

class ReplyReadingTest : public testing::TestWithParam<ReadingCase> {};

TEST_P(ReplyReadingTest, TellsAUsableReplyTheDevicesOwnFailureAndEverythingElseApart) {
    const ReadingCase& c = GetParam();
    const ReplyReading<PrintImageResponse> reading(SID::PRINT_IMAGE, [&] {
        return PrintImageResponse(SID::PRINT_IMAGE, c.notification, PrintImageResponse::Clock::time_point{});
    });
    EXPECT_EQ(reading.isUsable(), c.usable);
    EXPECT_EQ(reading.reply().has_value(), c.parsed);
    // A failure is there exactly when the reading is not usable, so a case cannot have both or
    // neither.
    EXPECT_EQ(reading.failure().has_value(), !c.usable);
    if (reading.failure()) {
        EXPECT_EQ(reading.failure()->isOwnFailure, c.ownFailure);
    }
}

// A failure result counts as the command's own when both the checksum and the command match. The
// same result in a damaged frame, or from BLE_CONNECT, gives false. The last three cases yield no
// response object at all.
INSTANTIATE_TEST_SUITE_P(
    Notifications, ReplyReadingTest,
    testing::Values(ReadingCase{"the reply", reply(SID::PRINT_IMAGE, {0x0C}), true, true, false},
                    ReadingCase{"the command's own failure", reply(SID::PRINT_IMAGE, {0x0C}, kParameterErrorResult), false,
                                true, true},
                    ReadingCase{"a bad checksum", withBadChecksum(reply(SID::PRINT_IMAGE, {0x0C})), false, true, false},
                    ReadingCase{"a damaged failure", withBadChecksum(reply(SID::PRINT_IMAGE, {0x0C}, kParameterErrorResult)),
                                false, true, false},
                    ReadingCase{"another command's reply", reply(SID::BLE_CONNECT, {}), false, true, false},
                    ReadingCase{"another command's failure", reply(SID::BLE_CONNECT, {}, kParameterErrorResult), false,
                                true, false},
                    ReadingCase{"shorter than a frame", Bytes{0x61, 0x42, 0x00}, false, false, false},
                    ReadingCase{"no reply signature", Bytes{0x41, 0x62, 0x00, 0x09, 0x10, 0x80, 0x00, 0x0C, 0x00},
                                false, false, false},
                    ReadingCase{"no value", std::nullopt, false, false, false}),
    [](const auto& info) { return test::testName(info.param.description); });

TEST(ReplyReadingTest, ANullReplyIsNoReply) {
    // The parser succeeds here but returns a null pointer, which has to end as INVALID_RESPONSE
    // and not as a reply.
    const ReplyReading<std::unique_ptr<Response>> reading(SID::PRINT_IMAGE, [] { return std::unique_ptr<Response>(); });
    EXPECT_FALSE(reading.reply());
    ASSERT_TRUE(reading.failure());
    EXPECT_EQ(reading.failure()->error.errorCode(), PelikoErrorCode::INVALID_RESPONSE);
}

TEST(ReplyReadingTest, WithoutACommandAnyCommandsReplyIsTaken) {
    // The same BLE_CONNECT reply is refused in the table above, where PRINT_IMAGE was asked for.
    const ReplyReading<Response> reading(std::nullopt, [] { return Response(reply(SID::BLE_CONNECT, {})); });
    EXPECT_TRUE(reading.isUsable());
}

} // namespace
} // namespace peliko
