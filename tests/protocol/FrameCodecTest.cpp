/*
 * Checks how requests become bytes, how reply bytes become fields or errors, and what both leave
 * in the log, against exact byte lists and texts. The two directions share a layout: two signature
 * bytes, a length and a service code of two bytes each, then payload and checksum, with a result
 * byte before the payload in replies. A table keyed by service code supplies lengths and log
 * names. Constructing a Response rejects frames it cannot read; validate() then judges checksum,
 * command and result. Tests that read the log file use a fixture with a fixed clock and a
 * temporary directory.
 */
#include "core/Log.h"
#include "core/PelikoError.h"
#include "protocol/Request.h"
#include "protocol/Response.h"
#include "tests/support/ByteViews.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace peliko {
namespace {

using Code = PelikoErrorCode;
using Result = PelikoResult;
using Supplementary = supplementaryErrorrResult;

// Appends the checksum that makes a frame intact.
Bytes withChecksum(Bytes frame) {
    unsigned sum = 0;
    for (const auto byte : frame) {
        sum += byte;
    }
    // The checksum is the complement of the sum's low byte, so an intact frame adds up to 0xFF
    // modulo 256. For 41 62 00 07 10 80 the sum is 0x13A, its low byte 0x3A, and the byte appended
    // 0xC5.
    frame.push_back(static_cast<std::uint8_t>(~sum & 0xFF));
    return frame;
}

TEST(ServiceCodes, ParseFindsTheTableRowOrThePlaceholder) {
    const SID print = SID::parse(0x10, 0x80);
    EXPECT_EQ(print, SID::PRINT_IMAGE);
    EXPECT_EQ(print.requestLength, 7);
    EXPECT_EQ(print.responseLength, 9);
    EXPECT_EQ(print.stringValue(), "PRINT_IMAGE");
    EXPECT_EQ(SID::parse(0x30, 0x00).stringValue(), "AXIS_SW_INFOMATION");
    EXPECT_EQ(SID::parse(0x84, 0x08).responseLength, 9);
    EXPECT_EQ(SID::parse(0x10, 0x01).requestLength, 0);

    // A code without a row still yields a SID, not an error. Its request length of 0 is also what
    // the variable-length 0x10 0x01 has, so isPlaceholder() is what tells the two apart.
    const SID unknown = SID::parse(0x10, 0x04);
    EXPECT_TRUE(unknown.isPlaceholder());
    EXPECT_EQ(unknown.requestLength, 0);
    EXPECT_EQ(unknown.stringValue(), "UNKNOWN");
    EXPECT_EQ((SID{0x90, 0x90, 0, 0}).stringValue(), "UNKNOWN");
}

TEST(ServiceCodes, EqualityIgnoresTheLengths) {
    // The first has the right code but other lengths; the second carries a request length of 8, as
    // the table row does, but differs in the second code byte.
    EXPECT_EQ((SID{0x00, 0x02, 1, 2}), SID::SUPPORT_FUNCTION_INFO);
    EXPECT_NE((SID{0x00, 0x01, 8, 19}), SID::SUPPORT_FUNCTION_INFO);
}

TEST(ServiceCodes, InformationTypesImplyTheirReplyLength) {
    const std::pair<std::uint8_t, std::uint16_t> cases[] = {{0, 19}, {1, 13}, {2, 13}, {3, 17}, {4, 17}, {5, 14}};
    for (const auto& [type, length] : cases) {
        const auto parsed = SUPPORT_FUNCTION_INFO_TYPE::parse(type);
        EXPECT_EQ(parsed.data, type);
        EXPECT_EQ(parsed.responseLength, length);
    }
    // An unlisted type falls back to data 0, which is also a listed type, so the reply length
    // tells them apart: 19 for a real 0, 0 for the fallback.
    const auto other = SUPPORT_FUNCTION_INFO_TYPE::parse(6);
    EXPECT_EQ(other.data, 0);
    EXPECT_EQ(other.responseLength, 0);
}

struct RequestCase {
    const char* name;
    SID sid;
    Bytes payload;
    std::optional<std::uint16_t> frameLength;
    Bytes frame;
};

TEST(RequestFrames, CarryTheTableLengthPayloadAndChecksum) {
    const RequestCase cases[] = {
        {"capabilities", SID::SUPPORT_FUNCTION_AND_VERSION_INFO, {}, std::nullopt,
         {0x41, 0x62, 0x00, 0x07, 0x00, 0x00, 0x55}},
        {"printer function", SID::SUPPORT_FUNCTION_INFO, {0x02}, std::nullopt,
         {0x41, 0x62, 0x00, 0x08, 0x00, 0x02, 0x02, 0x50}},
        {"print", SID::PRINT_IMAGE, {}, std::nullopt, {0x41, 0x62, 0x00, 0x07, 0x10, 0x80, 0xC5}},
        // The length field is the table's, whatever the payload holds.
        {"fixed length, extra payload", SID::PRINT_IMAGE, {0x01, 0x02}, std::nullopt,
         withChecksum({0x41, 0x62, 0x00, 0x07, 0x10, 0x80, 0x01, 0x02})},
        {"variable length", SID::PRINT_IMAGE_DOWNLOAD, {0xAA, 0xBB, 0xCC}, 0x0102,
         withChecksum({0x41, 0x62, 0x01, 0x02, 0x10, 0x01, 0xAA, 0xBB, 0xCC})},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Request request(c.sid);
        if (c.frameLength) {
            // The length given is written as it stands, high byte first, and is not measured:
            // 0x0102 becomes 01 02 although the built frame has ten bytes.
            request.setFrameLength(*c.frameLength);
        }
        request.data = c.payload;
        EXPECT_EQ(request.build(), c.frame);
        EXPECT_EQ(request.frameLength(), c.frameLength.value_or(c.sid.requestLength));
    }
}

TEST(RequestFrames, AVariableLengthCommandStartsAtZeroUntilItsLengthIsSet) {
    Request request(SID::FIRMWARE_DOWNLOAD);
    EXPECT_EQ(request.frameLength(), 0);
    EXPECT_EQ(request.build(), withChecksum({0x41, 0x62, 0x00, 0x00, 0x20, 0x01}));
}

TEST(RequestFrames, ARequestWithoutServiceCodeBuildsNothing) {
    Request request;
    request.data = {0x01};
    EXPECT_FALSE(request.frameLength().has_value());
    EXPECT_TRUE(request.build().empty());
}

TEST(RequestFrames, LogFormsShowTheBytes) {
    Request request(SID::PRINT_IMAGE);
    // The frame is kept in the request, so the returned bytes can be dropped here; both log forms
    // then print it whole, checksum included.
    request.build();
    EXPECT_EQ(request.toString(), "<div><b>REQUEST: PRINT_IMAGE</b><br/>[41 62 00 07 10 80 C5]</div><br/><br/>");
    EXPECT_EQ(request.log(), "\nRequest:41 62 00 07 10 80 C5");
}

// The packet writer logs a packet before it is built: its header alone, with the length it was given.
TEST(RequestFrames, LogFormsBeforeTheBuildShowTheHeader) {
    Request request(SID::PRINT_IMAGE_DOWNLOAD);
    request.setFrameLength(0x00B6);
    request.data = {0x01, 0x02};
    EXPECT_EQ(request.toString(), "<div><b>REQUEST: PRINT_IMAGE_DOWNLOAD</b><br/>[41 62 00 B6 10 01]</div><br/><br/>");
    EXPECT_EQ(request.log(), "\nRequest:41 62 00 B6 10 01");
}

// Below thirty bytes the whole frame is printed. From thirty on, the first thirty bytes appear in
// hex, followed by the last byte in decimal. At exactly thirty the last byte therefore shows
// twice, as 0C and as 12; once 0x07 is appended, 0C stays as the thirtieth byte and the tail
// becomes 7.
TEST(FrameLogLine, LongFramesShowThirtyBytesAndTheChecksumInDecimal) {
    Bytes frame(29, 0xAB);
    EXPECT_EQ(frameLogLine("<p>", SID::RESET, frame),
              "<p>RESET</b><br/>[" + hexBytes(frame) + "]</div><br/><br/>");
    frame.push_back(0x0C);
    EXPECT_EQ(frameLogLine("<p>", SID::RESET, frame),
              "<p>RESET</b><br/>[" + hexBytes(Bytes(29, 0xAB)) + " 0C...12]<br/><br/>");
    frame.push_back(0x07);
    EXPECT_EQ(frameLogLine("<p>", SID::RESET, frame),
              "<p>RESET</b><br/>[" + hexBytes(Bytes(29, 0xAB)) + " 0C...7]<br/><br/>");
}

// One reply and the stage at which it is expected to fail. A row with a parse error does not reach
// validation, so its validation error stays empty.
struct ReplyCase {
    const char* name;
    std::optional<Bytes> frame;
    // Empty when parsing succeeds.
    std::optional<PelikoError> parseError;
    // Empty when validation succeeds.
    std::optional<PelikoError> validateError;
    std::string_view logName;
};

const PelikoError kInvalidResponse{Code::INVALID_RESPONSE, Result::UNKNOWN, Supplementary::UNKNOWN};
const PelikoError kInvalidChecksum{Code::INVALID_CHECKSUM, Result::UNKNOWN, Supplementary::UNKNOWN};

PelikoError deviceError(Result result) { return {Code::PELIKO_ERROR, result, Supplementary::UNKNOWN}; }

class ReplyFrames : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.isValid());
        // The fixed clock makes the timestamps in the log exact, and the previous environment is
        // kept for TearDown. The path callback captures this fixture, so it must not stay
        // installed after the test.
        previous_ = Log::setEnvironment({[] { return QDateTime(QDate(2026, 1, 1), QTime(9, 0)); },
                                         [this] { return documents_.path(); }});
        Log::isFileLogEnabled = true;
    }
    void TearDown() override {
        Log::isFileLogEnabled = false;
        Log::setEnvironment(std::move(previous_));
    }

    QString logText() const {
        QFile file(documents_.path() + "/StrandVexa2PrinterDriverLogs/" + Log::logFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir documents_;
    Log::Environment previous_;
};

TEST_F(ReplyFrames, ParseAndValidateWithTheirErrorTriples) {
    // The rows also fix the order of the checks. A frame of seven bytes fails before it is logged,
    // one short of the minimum of header, result byte and checksum. A wrong signature is logged
    // first, as UNKNOWN although 0x10 0x02 has a name, and then rejected. A bad checksum is
    // reported ahead of an unknown command.
    const ReplyCase cases[] = {
        {"bare success", Bytes{0x61, 0x42, 0x00, 0x08, 0x10, 0x02, 0x00, 0x42}, {}, {}, "PRINT_IMAGE_DOWNLOAD_END"},
        {"no data", std::nullopt, kInvalidResponse, {}, ""},
        {"empty", Bytes{}, kInvalidResponse, {}, ""},
        {"seven bytes", Bytes{0x61, 0x42, 0x00, 0x07, 0x10, 0x02, 0x00}, kInvalidResponse, {}, ""},
        {"request signature", withChecksum({0x41, 0x62, 0x00, 0x08, 0x10, 0x02, 0x00}), kInvalidResponse, {},
         "UNKNOWN"},
        {"bad checksum", Bytes{0x61, 0x42, 0x00, 0x08, 0x10, 0x02, 0x00, 0x43}, {}, kInvalidChecksum,
         "PRINT_IMAGE_DOWNLOAD_END"},
        {"bad checksum and unknown command", Bytes{0x61, 0x42, 0x00, 0x08, 0x10, 0x04, 0x00, 0x00}, {},
         kInvalidChecksum, "UNKNOWN"},
        {"unknown command", withChecksum({0x61, 0x42, 0x00, 0x08, 0x10, 0x04, 0x00}), {},
         deviceError(Result::PELIKO_INVALID_SID), "UNKNOWN"},
        {"unknown result byte", withChecksum({0x61, 0x42, 0x00, 0x08, 0x10, 0x02, 0x03}), {},
         deviceError(Result::UNKNOWN), "PRINT_IMAGE_DOWNLOAD_END"},
        {"no film", withChecksum({0x61, 0x42, 0x00, 0x09, 0x10, 0x80, 0xB2, 0x05}), {},
         deviceError(Result::NO_FILM_REMAINING), "PRINT_IMAGE"},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one log file, so each looks only at what was added after this point.
        const QString logBefore = logText();
        try {
            const Response response(c.frame);
            ASSERT_FALSE(c.parseError.has_value());
            if (c.validateError) {
                try {
                    response.validate();
                    ADD_FAILURE() << "validation passed";
                } catch (const PelikoError& error) {
                    EXPECT_EQ(error, *c.validateError) << error.what();
                }
            } else {
                EXPECT_NO_THROW(response.validate());
            }
            // The constructor writes one entry, a timestamp and toString(), even for a frame that
            // validation rejects, and validate() adds nothing to it.
            EXPECT_EQ(logText(), logBefore + "<div style=\"background-color: yellow;\">01-01-2026 09:00:00</div>" +
                                     QString::fromStdString(response.toString()));
        } catch (const PelikoError& error) {
            ASSERT_TRUE(c.parseError.has_value()) << error.what();
            EXPECT_EQ(error, *c.parseError);
        }
        const QString logged = logText().mid(logBefore.size());
        if (c.logName.empty()) {
            EXPECT_TRUE(logged.isEmpty());
        } else {
            EXPECT_TRUE(logged.contains("<div style='color:blue'><b>RESPONSE: " + QString::fromUtf8(c.logName.data(),
                                                                                                   int(c.logName.size())) +
                                        "</b><br/>["))
                << logged.toStdString();
        }
    }
}

TEST_F(ReplyFrames, FieldsComeFromTheFrameAndLengthsFromTheTable) {
    // The length field says 0x0100 although the frame has nine bytes: it is reported as received
    // and compared neither with the size nor with the table's 9.
    const Response response(withChecksum({0x61, 0x42, 0x01, 0x00, 0x10, 0x80, 0x00, 0x07}));
    EXPECT_EQ(response.header(), 0x6142);
    EXPECT_EQ(response.frameLength(), 0x0100);
    EXPECT_EQ(response.sid(), SID::PRINT_IMAGE);
    EXPECT_EQ(response.sid().responseLength, 9);
    EXPECT_EQ(response.resultCode(), Result::OK);
    // The payload runs from the eighth byte up to the checksum, so the nine bytes here leave 07
    // and the eight of the bare reply below leave none.
    EXPECT_EQ(test::bytesOf(response.payload()), Bytes{0x07});
    EXPECT_EQ(response.log(), "\nResponse:" + hexBytes(response.array()));

    const Response bare(Bytes{0x61, 0x42, 0x00, 0x08, 0x10, 0x02, 0x00, 0x42});
    EXPECT_TRUE(bare.payload().empty());
}

// The payload is a view into the frame: a copy or a moved-to response shows
// its own frame's bytes, and a payload kept as bytes outlives the response.
TEST_F(ReplyFrames, APayloadBelongsToTheResponseThatHoldsTheFrame) {
    // Held by pointer so that it can be destroyed before the checks; a view still aimed at its
    // frame would then dangle.
    auto original = std::make_unique<Response>(withChecksum({0x61, 0x42, 0x00, 0x0A, 0x10, 0x01, 0x00, 0x07, 0x08}));
    const Bytes kept = test::bytesOf(original->payload());
    const Response copy = *original;
    const Response moved = std::move(*original);
    original.reset();

    EXPECT_EQ(test::bytesOf(copy.payload()), (Bytes{0x07, 0x08}));
    EXPECT_EQ(test::bytesOf(moved.payload()), (Bytes{0x07, 0x08}));
    EXPECT_EQ(kept, (Bytes{0x07, 0x08}));
}

TEST_F(ReplyFrames, RequestsAreLoggedWhenBuilt) {
    // build() writes the log entry itself, and comparing the whole file shows that it does so
    // once. The fixture is used for its log directory, although no reply is involved.
    Request request(SID::SUPPORT_FUNCTION_INFO);
    request.data = {0x02};
    request.build();
    EXPECT_EQ(logText(), "<div style=\"background-color: yellow;\">01-01-2026 09:00:00</div>"
                         "<div><b>REQUEST: SUPPORT_FUNCTION_INFO</b><br/>[41 62 00 08 00 02 02 50]</div><br/><br/>");
}

} // namespace
} // namespace peliko
