/*
 * Checks the two parts of SplitReply: mayContinue(), which judges from a reply and its validation
 * error whether more parts may follow, and the collecting of parts through begin(), join() and
 * take().
 */
#include "core/PelikoError.h"
#include "link/Task/SplitReply.h"
#include "protocol/Response.h"
#include "tools/simulated_printer/ReplyFrame.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

PelikoError validationFailure(const Response& reply) {
    try {
        reply.validate();
    } catch (const PelikoError& failure) {
        return failure;
    }
    // Reached when the reply validates; the result OK keeps it from looking like a refusal by the
    // device.
    return PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::OK, supplementaryErrorrResult::UNKNOWN);
}

TEST(SplitReply, OnlyAWholeFrameInWhichTheDeviceRefusesCannotContinue) {
    const Bytes refusal = simulator::replyFrame(SID::URL_PICTURE_UPLOAD, PelikoResult::SEQUENCE_ERROR, Bytes{0, 0, 0, 0, 0});
    Bytes spoilt = simulator::replyFrame(SID::URL_PICTURE_UPLOAD, PelikoResult::OK, Bytes{0, 0, 0, 0, 7});
    // XOR with a non-zero value is sure to change the checksum.
    spoilt.back() ^= 0x5A;
    const Bytes firstPart(spoilt.begin(), spoilt.begin() + 10);
    // Cut before its end, a refusal cannot be checked as a whole, so it may continue although its
    // result is a failure.
    const Bytes refusalPart(refusal.begin(), refusal.begin() + 10);
    struct Case {
        const char* name;
        Bytes frame;
        bool mayContinue;
    };
    const Case cases[] = {
        {"a whole frame with a failure result", refusal, false},
        {"a whole frame with a spoilt checksum", spoilt, true},
        {"the first part of a frame", firstPart, true},
        {"the first part of a frame with a failure result", refusalPart, true},
    };
    for (const Case& c : cases) {
        const Response reply{std::optional<Bytes>(c.frame)};
        EXPECT_EQ(SplitReply::mayContinue(reply, validationFailure(reply)), c.mayContinue) << c.name;
    }
}

TEST(SplitReply, JoinsPartsUpToTheLongestFrameALengthFieldCanState) {
    SplitReply reply;
    // Joining before begin() is ignored without an error.
    reply.join(Bytes{1});
    EXPECT_FALSE(reply.isCollecting()) << "a part without a beginning is no reply";

    // 65534 bytes and one more make 65535, the most a 16-bit length can state.
    reply.begin(Bytes(0xFFFF - 1, 1));
    reply.join(Bytes{2});
    ASSERT_TRUE(reply.bytes());
    EXPECT_EQ(reply.bytes()->size(), 0xFFFFu);
    EXPECT_EQ(reply.bytes()->back(), 2);
    try {
        // The byte too many throws and also drops what was collected.
        reply.join(Bytes{3});
        ADD_FAILURE() << "a byte past the longest frame was joined";
    } catch (const PelikoError& error) {
        EXPECT_EQ(error, PelikoError(PelikoErrorCode::INVALID_RESPONSE, PelikoResult::UNKNOWN,
                                     supplementaryErrorrResult::UNKNOWN));
    }
    EXPECT_FALSE(reply.isCollecting());

    // Collecting works again after the overflow, and take() ends it.
    reply.begin(Bytes{4});
    reply.join(Bytes{5});
    EXPECT_EQ(reply.take(), (Bytes{4, 5}));
    EXPECT_FALSE(reply.isCollecting());
}

} // namespace
} // namespace peliko
