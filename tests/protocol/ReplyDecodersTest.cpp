/*
 * Feeds reply frames to the response decoders and compares the decoded fields, or the PelikoError
 * thrown, with exact values. reply() adds header, length and checksum, so a case states a command,
 * a payload and, where it matters, a result byte or a false length. A frame that cannot be parsed
 * throws from the constructor; a wrong result shows up in validate(), and fields can be read
 * without calling it. Many cases cut the payload short, because missing fields are expected to
 * read as zero or a default, not to throw.
 */
#include "core/PelikoError.h"
#include "protocol/Data/Response/AdditionalPrinterInfoResponse.h"
#include "protocol/Data/Response/AutoSleepSettingsResponse.h"
#include "protocol/Data/Response/CameraLogResponses.h"
#include "protocol/Data/Response/CameraSettingsGetResponse.h"
#include "protocol/Data/Response/InfoResponses.h"
#include "protocol/Data/Response/PowerOnOffLedSettingsResponse.h"
#include "protocol/Data/Response/PrintImageResponse.h"
#include "protocol/Data/Response/PrinterHeadLightCorrectInfoResponse.h"
#include "protocol/Data/Response/URLUploadResponse.h"
#include "tests/protocol/ReplyFrames.h"

#include <gtest/gtest.h>

#include <functional>

namespace peliko {
namespace {

using Code = PelikoErrorCode;
using Result = PelikoResult;
using Supplementary = supplementaryErrorrResult;
using namespace std::chrono_literals;

// Expected for frames that fail to parse, for an absent reply, and for log and upload replies
// whose stated length is false.
const PelikoError kUndecodable{Code::INVALID_RESPONSE, Result::UNKNOWN, Supplementary::UNKNOWN};
// Expected when the frame parses but belongs to another command than the decoder was made for.
const PelikoError kInvalidSid{Code::PELIKO_ERROR, Result::PELIKO_INVALID_SID, Supplementary::UNKNOWN};

// A fixed instant instead of the real clock, so that end dates can be compared exactly.
const PrintImageResponse::Clock::time_point kReceivedAt{1000s};

// Runs `step` and checks that it throws exactly `expected`.
void expectThrows(const std::function<void()>& step, const PelikoError& expected) {
    // ADD_FAILURE and EXPECT_EQ record a failure and let the test go on to its next case. An
    // exception of another type is not caught here and ends the test as a failure.
    try {
        step();
        ADD_FAILURE() << "nothing was thrown";
    } catch (const PelikoError& error) {
        EXPECT_EQ(error, expected) << error.what();
    }
}

// The decoders differ in type and constructor arguments; the callable hides that, so one loop can
// run the whole table.
struct RefusalCase {
    const char* name;
    // Makes the reply object from the frame and validates it.
    std::function<void(const Bytes&)> readAndValidate;
    // An intact, successful reply of another command.
    Bytes other;
    PelikoError error;
};

// For decoders that take the frame last, after arguments such as a command or service type. These
// are captured by copy because the callable outlives this call. Construction and validation share
// one expression, so an error from either stage reaches the caller.
template <typename Reply, typename... Leading>
std::function<void(const Bytes&)> readAs(Leading... leading) {
    return [=](const Bytes& frame) { Reply(leading..., frame).validate(); };
}

// Capturing the reference parameter with [=] copies the SID itself, so the stored callable keeps
// no reference to the argument.
template <typename Reply>
std::function<void(const Bytes&)> readAtNow(const SID& sid) {
    return [=](const Bytes& frame) { Reply(sid, frame, kReceivedAt).validate(); };
}

// A reply of another command is refused by every decoder: three while parsing,
// the others when validated. The version and device-information replies check
// their command too, so a late reply to a request the information fetch sent
// again is not stored as the next answer.
TEST(ReplyDecoders, EachRefusesAnotherCommandWithItsOwnError) {
    // Result byte, stated length and checksum are right in these three frames, so a refusal comes
    // from the command and not from damage.
    const Bytes reset = reply(SID::RESET, {});
    const Bytes lateVersion = reply(SID::SUPPORT_FUNCTION_AND_VERSION_INFO, Bytes(8, 0x01));
    const Bytes lateModelNumber = reply(SID::DEVICE_INFO_SERVICE, {0x01, 0x05, 'Q', 'Z'});
    const RefusalCase cases[] = {
        {"additional information", readAs<AdditionalPrinterInfoResponse>(), reset, kUndecodable},
        {"camera settings", readAs<CameraSettingsGetResponse>(), reset, kUndecodable},
        {"head light", readAs<PrinterHeadLightCorrectInfoResponse>(), reset, kUndecodable},
        {"sleep settings", readAs<AutoSleepSettingsResponse>(), reset, kInvalidSid},
        {"LED setting", readAs<PowerOnOffLedSettingsResponse>(), reset, kInvalidSid},
        {"version", readAs<SupportFunctionVersionRespose>(), lateModelNumber, kInvalidSid},
        {"device information", readAs<PelikoInfoResponse>(DEVICE_INFO_SERVICE_TYPE::SERIAL_NUMBER), lateVersion,
         kInvalidSid},
        {"information selector", readAs<SupportFunctionInfoRespose>(), lateVersion, kInvalidSid},
        {"print", readAtNow<PrintImageResponse>(SID::PRINT_IMAGE), reset, kInvalidSid},
        {"firmware", readAtNow<FirmwareResponse>(SID::FIRMWARE_PROGRAM), reset, kInvalidSid},
        {"date log", readAs<CameraLogDateResponse>(SID::CAMERA_LOG_DATE_CLEAR), reset, kInvalidSid},
        {"filter log", readAs<CameraLogFilterResponse>(SID::CAMERA_LOG_FILTER_CLEAR), reset, kInvalidSid},
        {"sub-total log", readAs<CameraLogSubTotalResponse>(SID::CAMERA_LOG_SUBTOTAL_CLEAR), reset, kInvalidSid},
        {"upload", readAs<URLUploadResponse>(SID::URL_PICTURE_UPLOAD_END), reset, kInvalidSid},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectThrows([&] { c.readAndValidate(c.other); }, c.error);
    }
}

TEST(ReplyDecoders, VersionAndDeviceInformationAcceptTheirOwnCommand) {
    EXPECT_NO_THROW(
        SupportFunctionVersionRespose(reply(SID::SUPPORT_FUNCTION_AND_VERSION_INFO, Bytes(8, 0))).validate());

    // The expected identity is what follows the two leading bytes, so neither 0x01 nor 0x05 may
    // show up in it.
    const PelikoInfoResponse model(DEVICE_INFO_SERVICE_TYPE::MODEL_NUMBER,
                                   reply(SID::DEVICE_INFO_SERVICE, {0x01, 0x05, 'Q', 'Z', '7', '3', '1'}));
    EXPECT_NO_THROW(model.validate());
    EXPECT_EQ(model.deviceInfoService(), DEVICE_INFO_SERVICE_TYPE::MODEL_NUMBER);
    EXPECT_EQ(model.supportData(), (Bytes{'Q', 'Z', '7', '3', '1'}));

    // The identity starts after two bytes: one byte gives none, two an empty one.
    EXPECT_FALSE(PelikoInfoResponse(DEVICE_INFO_SERVICE_TYPE::SERIAL_NUMBER, reply(SID::DEVICE_INFO_SERVICE, {0x02}))
                     .supportData()
                     .has_value());
    EXPECT_EQ(PelikoInfoResponse(DEVICE_INFO_SERVICE_TYPE::SERIAL_NUMBER, reply(SID::DEVICE_INFO_SERVICE, {0x02, 0x00}))
                  .supportData(),
              Bytes{});
}

// validate() is not called in these three steps, so the error has to come from the constructor.
TEST(ReplyDecoders, ParsingErrorsReachEveryConstructorUnchanged) {
    // One byte fewer than the smallest reply: two header bytes, two of length, mode, type, result
    // and checksum make eight. The length field agrees with the seven bytes, so comparing lengths
    // alone would let this frame pass.
    const Bytes sevenBytes{0x61, 0x42, 0x00, 0x07, 0x30, 0x10, 0x00};
    expectThrows([&] { AdditionalPrinterInfoResponse response(sevenBytes); }, kUndecodable);
    expectThrows([] { URLUploadResponse response(SID::URL_UPLOAD_INFO, std::nullopt); }, kUndecodable);
    expectThrows(
        [] {
            // The length matches, but the frame opens with 0x41 0x62, the header of a request; a
            // reply opens with 0x61 0x42. The last byte is not the checksum either, which would be
            // 0xC4.
            PrintImageResponse response(SID::PRINT_IMAGE, Bytes{0x41, 0x62, 0, 8, 0x10, 0x80, 0, 0}, kReceivedAt);
        },
        kUndecodable);
}

// The first payload byte selects which optional structure is filled: 0x00 the voltage, 0x01 the
// colour information. The other stays empty, and the unknown 0x02 leaves both empty and gives no
// type.
TEST(ReplyDecoders, AdditionalInformationByItsLeadingType) {
    using Voltage = AdditionalPrinterInfoResponse::VoltageInfo;
    using Color = AdditionalPrinterInfoResponse::ColorInfo;
    struct Case {
        Bytes payload;
        std::optional<AdditionalPrinterInfoType> type;
        std::optional<Voltage> voltage;
        std::optional<Color> color;
    };
    // Numbers are big-endian: 0x0E10 is 3600, 0x0025 is 37 and 00 00 01 2C is 300. An empty
    // payload counts as type 0x00 with zeros. A field cut in the middle reads as zero, so a lone
    // 0x0E does not become 14, while the colour reply that stops after its count keeps the 300.
    const Case cases[] = {
        {{0x00, 0x0E, 0x10, 0x00, 0x25}, AdditionalPrinterInfoType::VOLTAGE_INFO, Voltage{3600, 37}, {}},
        {{}, AdditionalPrinterInfoType::VOLTAGE_INFO, Voltage{0, 0}, {}},
        {{0x00, 0x0E}, AdditionalPrinterInfoType::VOLTAGE_INFO, Voltage{0, 0}, {}},
        {{0x01, 0x00, 0x00, 0x01, 0x2C, 0x02, 0x03, 0x01}, AdditionalPrinterInfoType::COLOR_INFO, {},
         Color{300, 2, 3, 1}},
        {{0x01, 0x00, 0x00, 0x01, 0x2C}, AdditionalPrinterInfoType::COLOR_INFO, {}, Color{300, 0, 0, 0}},
        {{0x02, 0x0E, 0x10, 0x00, 0x25}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexBytes(c.payload));
        const AdditionalPrinterInfoResponse response(reply(SID::ADDITIONAL_PRINTER_INFO, c.payload));
        EXPECT_EQ(response.type(), c.type);
        // ASSERT ends the test on a mismatch, because the comparisons below dereference the
        // optional, which is undefined when it is empty.
        ASSERT_EQ(response.voltageInfo().has_value(), c.voltage.has_value());
        if (c.voltage) {
            EXPECT_EQ(response.voltageInfo()->batteryVoltage, c.voltage->batteryVoltage);
            EXPECT_EQ(response.voltageInfo()->printerTemperature, c.voltage->printerTemperature);
        }
        ASSERT_EQ(response.colorInfo().has_value(), c.color.has_value());
        if (c.color) {
            EXPECT_EQ(response.colorInfo()->totalNumberOfPrintAttempts, c.color->totalNumberOfPrintAttempts);
            EXPECT_EQ(response.colorInfo()->batteryType, c.color->batteryType);
            EXPECT_EQ(response.colorInfo()->colorVariationInformation, c.color->colorVariationInformation);
            EXPECT_EQ(response.colorInfo()->withOrWithoutFilmPI, c.color->withOrWithoutFilmPI);
        }
    }
}

// Four big-endian 16-bit times: 0x003C is 60, 0x012C is 300 and 0x0E10 is 3600. They are unsigned,
// so 0xFFFF must give 65535 and not -1.
TEST(ReplyDecoders, SleepTimesAndLedPattern) {
    const AutoSleepSettingsResponse full(
        reply(SID::AUTO_SLEEP_SETTINGS, {0x00, 0x3C, 0x01, 0x2C, 0x0E, 0x10, 0xFF, 0xFF}));
    EXPECT_NO_THROW(full.validate());
    EXPECT_EQ(full.autoSleepTime1(), 60);
    EXPECT_EQ(full.autoSleepTime2(), 300);
    EXPECT_EQ(full.autoSleepTime3(), 3600);
    EXPECT_EQ(full.autoSleepTime4(), 0xFFFF);

    // Three bytes hold the first time and half of the second. The half is dropped: the second time
    // is 0, not 1 or 256.
    const AutoSleepSettingsResponse shortReply(reply(SID::AUTO_SLEEP_SETTINGS, {0x00, 0x3C, 0x01}));
    EXPECT_EQ(shortReply.autoSleepTime1(), 60);
    EXPECT_EQ(shortReply.autoSleepTime2(), 0);
    EXPECT_EQ(shortReply.autoSleepTime4(), 0);

    // The pattern is the first payload byte; the 0x09 behind it has no effect, and an empty
    // payload gives 0.
    EXPECT_EQ(PowerOnOffLedSettingsResponse(reply(SID::POWER_ONOFF_LED_SETTING, {0x03, 0x09})).currentLedPattern(), 3);
    EXPECT_EQ(PowerOnOffLedSettingsResponse(reply(SID::POWER_ONOFF_LED_SETTING, {})).currentLedPattern(), 0);
}

// The expected length belongs to the selector, not to the bytes sent: selector 2 goes with 13
// although three payload bytes came, selector 4 with 17 after a single one.
TEST(ReplyDecoders, InformationSelectorEchoesItsTypeAndLength) {
    // An empty payload is read as selector 0, with length 19. The unknown selector 9 also gives
    // data 0 but length 0, so the length tells the two apart.
    const std::pair<Bytes, SUPPORT_FUNCTION_INFO_TYPE> cases[] = {
        {{0x02, 0x05, 0x00}, {2, 13}},
        {{0x04}, {4, 17}},
        {{}, {0, 19}},
        {{0x09, 0x01}, {0, 0}},
    };
    for (const auto& [payload, expected] : cases) {
        const SupportFunctionInfoRespose response(reply(SID::SUPPORT_FUNCTION_INFO, payload));
        EXPECT_EQ(response.supportFunction().data, expected.data) << hexBytes(payload);
        EXPECT_EQ(response.supportFunction().responseLength, expected.responseLength) << hexBytes(payload);
    }
}

// Type 0x00 carries a yes/no answer, type 0x01 six numbers. The answer is false when its byte is
// zero or missing, and an empty optional when the type is not 0x00.
TEST(ReplyDecoders, CameraSettingsByTheirType) {
    struct Case {
        Bytes payload;
        std::optional<CameraSettingsGetType> type;
        std::optional<bool> experienced;
        std::array<int, 6> favorites;
    };
    using Type = CameraSettingsGetType;
    // For type 0x00 the favourites stay zero even with a third byte present. The unknown type 0x05
    // gives no type and no answer, yet its bytes are still read as favourites. 0xFF must give 255,
    // so they are unsigned.
    const Case cases[] = {
        {{}, Type::EXPERIENCE_IN_SETTING_FAVORITES, false, {}},
        {{0x00}, Type::EXPERIENCE_IN_SETTING_FAVORITES, false, {}},
        {{0x00, 0x01}, Type::EXPERIENCE_IN_SETTING_FAVORITES, true, {}},
        {{0x00, 0x00, 0x05}, Type::EXPERIENCE_IN_SETTING_FAVORITES, false, {}},
        {{0x01, 1, 2, 3, 4, 5, 0xFF}, Type::FAVORITE_SETTING, {}, {1, 2, 3, 4, 5, 255}},
        {{0x01, 9}, Type::FAVORITE_SETTING, {}, {9, 0, 0, 0, 0, 0}},
        {{0x05, 1, 2}, {}, {}, {1, 2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexBytes(c.payload));
        const CameraSettingsGetResponse response(reply(SID::CAMERA_SETTINGS_GET, c.payload));
        EXPECT_EQ(response.type(), c.type);
        EXPECT_EQ(response.isFavoriteExperienceEvenOnce(), c.experienced);
        const std::array<int, 6> favorites{response.favorite1A(), response.favorite1B(), response.favorite2A(),
                                           response.favorite2B(), response.favorite3A(), response.favorite3B()};
        EXPECT_EQ(favorites, c.favorites);
    }
}

// The 13 payload bytes are the head type, the date flag, a byte 0x77 that no expectation covers,
// the year 0x07E8 = 2024, month, day 0x14 = 20, and three 16-bit intensities. These are signed:
// 0xFFF6 is -10.
TEST(ReplyDecoders, HeadLightInformation) {
    const PrinterHeadLightCorrectInfoResponse full(reply(
        SID::PRINTER_HEAD_LIGHT_CORRECT_INFO,
        {0x01, 0x01, 0x77, 0x07, 0xE8, 0x05, 0x14, 0xFF, 0xF6, 0x00, 0x20, 0x00, 0x3F}));
    EXPECT_NO_THROW(full.validate());
    EXPECT_EQ(full.printerHeadType(), PrinterMountedHeadType::TOHOKU);
    EXPECT_EQ(full.printingDateJudgeFlag(), 1);
    EXPECT_EQ(full.year(), 2024);
    EXPECT_EQ(full.month(), 5);
    EXPECT_EQ(full.day(), 20);
    EXPECT_EQ(full.rIntensity(), -10);
    EXPECT_EQ(full.gIntensity(), 32);
    EXPECT_EQ(full.bIntensity(), 63);

    // An empty payload still gives a definite head type and zeros, whereas a type byte that is
    // present but not known, 0x02 below, gives UNKNOWN.
    const PrinterHeadLightCorrectInfoResponse empty(reply(SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, {}));
    EXPECT_EQ(empty.printerHeadType(), PrinterMountedHeadType::FUTABA);
    EXPECT_EQ(empty.printingDateJudgeFlag(), 0);
    EXPECT_EQ(empty.year(), 0);
    EXPECT_EQ(empty.bIntensity(), 0);

    EXPECT_EQ(
        PrinterHeadLightCorrectInfoResponse(reply(SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, {0x02})).printerHeadType(),
        PrinterMountedHeadType::UNKNOWN);
    // Ten bytes end halfway through the second intensity: the first is complete, 0x0010 = 16, and
    // the cut one counts as 0.
    const PrinterHeadLightCorrectInfoResponse shortReply(
        reply(SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, {0x00, 0x00, 0x00, 0x07, 0xE8, 0x05, 0x14, 0x00, 0x10, 0x00}));
    EXPECT_EQ(shortReply.rIntensity(), 16);
    EXPECT_EQ(shortReply.gIntensity(), 0);
}

// One decoder serves many commands, and the command decides whether the payload is a packet size,
// a packet number, a duration or nothing. Fields that a row's command does not carry must stay
// zero.
TEST(ReplyDecoders, PrintImageRepliesByCommand) {
    struct Case {
        const char* name;
        SID sid;
        Bytes frame;
        std::uint32_t frameSize;
        std::uint32_t sequenceNumber;
        // In seconds: the reply's time byte plus 3, so 12 gives 15 and 0 gives 3. It stays 0 when
        // no time is decoded.
        double endTime;
    };
    // The stated length decides whether a field is decoded. A print reply that states 9 bytes but
    // lacks its time byte reads it as 0 and gives 3 seconds; a packet-size reply that states 11
    // instead of 12 gives no size, though its four bytes came. For the firmware programming reply
    // the time is the third byte, 7, behind a 16-bit number.
    const Case cases[] = {
        {"packet size", SID::PRINT_IMAGE_DOWNLOAD_START,
         reply(SID::PRINT_IMAGE_DOWNLOAD_START, {0x00, 0x00, 0x00, 0xB4}), 180, 0, 0.0},
        {"firmware packet size", SID::FIRMWARE_DOWNLOAD_START,
         reply(SID::FIRMWARE_DOWNLOAD_START, {0x00, 0x00, 0x01, 0x00}), 256, 0, 0.0},
        {"frame packet size", SID::FRAME_PICTURE_DOWNLOAD_START,
         reply(SID::FRAME_PICTURE_DOWNLOAD_START, {0x00, 0x00, 0x00, 0x40}), 64, 0, 0.0},
        {"acknowledged packet", SID::PRINT_IMAGE_DOWNLOAD, reply(SID::PRINT_IMAGE_DOWNLOAD, {0x00, 0x00, 0x00, 0x05}),
         0, 5, 0.0},
        {"acknowledged firmware packet", SID::FIRMWARE_DOWNLOAD,
         reply(SID::FIRMWARE_DOWNLOAD, {0x00, 0x01, 0x00, 0x00}), 0, 65536, 0.0},
        {"print time", SID::PRINT_IMAGE, reply(SID::PRINT_IMAGE, {12}), 0, 0, 15.0},
        {"post-view print time", SID::POST_VIEW_PRINT, reply(SID::POST_VIEW_PRINT, {0}), 0, 0, 3.0},
        {"backup time", SID::FIRMWARE_BACKUP, reply(SID::FIRMWARE_BACKUP, {5}), 0, 0, 8.0},
        {"program time", SID::FIRMWARE_PROGRAM, reply(SID::FIRMWARE_PROGRAM, {0x01, 0x2C, 0x07}), 0, 0, 10.0},
        // A stated length that reaches the table's counts, however few bytes came.
        {"print time missing", SID::PRINT_IMAGE, reply(SID::PRINT_IMAGE, {}, 0x00, 9), 0, 0, 3.0},
        {"program time missing", SID::FIRMWARE_PROGRAM, reply(SID::FIRMWARE_PROGRAM, {0x01, 0x2C}, 0x00, 11), 0, 0,
         3.0},
        {"stated length short of the table", SID::PRINT_IMAGE_DOWNLOAD_START,
         reply(SID::PRINT_IMAGE_DOWNLOAD_START, {0x00, 0x00, 0x00, 0xB4}, 0x00, 11), 0, 0, 0.0},
        {"printer busy", SID::PRINT_IMAGE, reply(SID::PRINT_IMAGE, {12}, 0x01), 0, 0, 0.0},
        {"command without fields", SID::PRINT_IMAGE_DOWNLOAD_END, reply(SID::PRINT_IMAGE_DOWNLOAD_END, {0x09}), 0, 0,
         0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintImageResponse response(c.sid, c.frame, kReceivedAt);
        EXPECT_EQ(response.currentSID(), c.sid);
        EXPECT_EQ(response.frameSize(), c.frameSize);
        EXPECT_EQ(response.sequenceNumber(), c.sequenceNumber);
        EXPECT_EQ(response.endTime(), c.endTime);
        // The duration counts from the receipt time: 15 seconds end at 1015 s. The values are
        // whole seconds, so the cast from double to clock ticks loses nothing.
        EXPECT_EQ(response.endDate(), kReceivedAt + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                        std::chrono::duration<double>(c.endTime)));
    }
    // The constructor accepted the same busy frame in the table above; the result byte becomes an
    // error in validate().
    expectThrows(
        [] { PrintImageResponse(SID::PRINT_IMAGE, reply(SID::PRINT_IMAGE, {12}, 0x01), kReceivedAt).validate(); },
        PelikoError(Code::PELIKO_ERROR, Result::PRINTER_BUSY, Supplementary::UNKNOWN));
}

// The request number is the first two payload bytes, 0x012C = 300 in the first reply.
TEST(ReplyDecoders, FirmwareProgramRequestNumberWhateverResultAndLength) {
    const FirmwareResponse information(SID::FIRMWARE_PROGRAM_INFORMATION,
                                       reply(SID::FIRMWARE_PROGRAM_INFORMATION, {0x01, 0x2C}), kReceivedAt);
    EXPECT_EQ(information.programRequestNumber(), 300);
    EXPECT_NO_THROW(information.validate());

    const FirmwareResponse program(SID::FIRMWARE_PROGRAM, reply(SID::FIRMWARE_PROGRAM, {0x00, 0x02, 0x04}),
                                   kReceivedAt);
    EXPECT_EQ(program.programRequestNumber(), 2);
    EXPECT_EQ(program.endTime(), 7.0);

    // With result 0xA2 the number is still read but no time is, so a failed programming reply can
    // be matched to its request.
    const FirmwareResponse failed(SID::FIRMWARE_PROGRAM, reply(SID::FIRMWARE_PROGRAM, {0x00, 0x02}, 0xA2), kReceivedAt);
    EXPECT_EQ(failed.programRequestNumber(), 2);
    EXPECT_EQ(failed.endTime(), 0.0);

    // The single byte of a backup reply is a time, 5 + 3 = 8, and must not turn up as a request
    // number.
    const FirmwareResponse backup(SID::FIRMWARE_BACKUP, reply(SID::FIRMWARE_BACKUP, {0x05}), kReceivedAt);
    EXPECT_EQ(backup.programRequestNumber(), 0);
    EXPECT_EQ(backup.endTime(), 8.0);
}

TEST(ReplyDecoders, DateAndFilterLogReplies) {
    // A type byte and three big-endian 32-bit numbers, 0x100 = 256, 0x20 = 32 and 8. These 13
    // bytes and the 8 around them make a frame of 21.
    const Bytes start{0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x08};
    const CameraLogDateResponse dates(SID::CAMERA_LOG_DATE_START, reply(SID::CAMERA_LOG_DATE_START, start));
    EXPECT_NO_THROW(dates.validate());
    EXPECT_EQ(dates.type(), CAMERA_LOG_DATE_TYPE::FC_RELEASE_DATE);
    EXPECT_EQ(dates.totalSize(), 256u);
    EXPECT_EQ(dates.frameSize(), 32u);
    EXPECT_EQ(dates.num(), 8u);

    // One byte short of the table's 21: nothing is decoded, and the length matches.
    const Bytes shortStart(start.begin(), start.end() - 1);
    const CameraLogDateResponse shortDates(SID::CAMERA_LOG_DATE_START, reply(SID::CAMERA_LOG_DATE_START, shortStart));
    EXPECT_NO_THROW(shortDates.validate());
    EXPECT_EQ(shortDates.type(), CAMERA_LOG_DATE_TYPE::SHOOTING_DATE);
    EXPECT_EQ(shortDates.totalSize(), 0u);
    // 0x02 would be PRINT_FILTER, but a start reply this short is not decoded, so the default
    // UNDEFINED remains.
    const CameraLogFilterResponse shortFilters(SID::CAMERA_LOG_FILTER_START,
                                               reply(SID::CAMERA_LOG_FILTER_START, {0x02, 0x00}));
    EXPECT_EQ(shortFilters.type(), CAMERA_LOG_FILTER_TYPE::UNDEFINED);

    const CameraLogDateResponse slice(SID::CAMERA_LOG_DATE_DATA,
                                      reply(SID::CAMERA_LOG_DATE_DATA, {0x02, 0x00, 0x00, 0x00, 0x03, 0x18, 0x03}));
    EXPECT_EQ(slice.type(), CAMERA_LOG_DATE_TYPE::PRINT_DATE);
    EXPECT_EQ(slice.sequenceNumber(), 3u);
    EXPECT_EQ(slice.data(), (Bytes{0x18, 0x03}));

    // Unlike a start reply, a data reply gives its type however short it is: a missing byte reads
    // as 0, SHOOTING_FILTER. The unknown 0x07 gives UNDEFINED.
    const std::pair<Bytes, CAMERA_LOG_FILTER_TYPE> filterTypes[] = {
        {{0x00}, CAMERA_LOG_FILTER_TYPE::SHOOTING_FILTER},
        {{0x02}, CAMERA_LOG_FILTER_TYPE::PRINT_FILTER},
        {{0x07}, CAMERA_LOG_FILTER_TYPE::UNDEFINED},
        {{}, CAMERA_LOG_FILTER_TYPE::SHOOTING_FILTER},
    };
    for (const auto& [payload, type] : filterTypes) {
        EXPECT_EQ(
            CameraLogFilterResponse(SID::CAMERA_LOG_FILTER_DATA, reply(SID::CAMERA_LOG_FILTER_DATA, payload)).type(),
            type)
            << hexBytes(payload);
    }
    EXPECT_EQ(CameraLogDateResponse(SID::CAMERA_LOG_DATE_CLEAR, reply(SID::CAMERA_LOG_DATE_CLEAR, {0x09})).type(),
              CAMERA_LOG_DATE_TYPE::SHOOTING_DATE);
    EXPECT_EQ(CameraLogFilterResponse(SID::CAMERA_LOG_FILTER_CLEAR, reply(SID::CAMERA_LOG_FILTER_CLEAR, {0x02})).type(),
              CAMERA_LOG_FILTER_TYPE::PRINT_FILTER);
}

// These replies have no type byte, so the 32-bit numbers start at the first payload byte.
TEST(ReplyDecoders, SubTotalLogReplies) {
    const CameraLogSubTotalResponse start(
        SID::CAMERA_LOG_SUBTOTAL_START,
        reply(SID::CAMERA_LOG_SUBTOTAL_START, {0, 0, 0, 148, 0, 0, 0, 64, 0, 0, 0, 2}));
    EXPECT_NO_THROW(start.validate());
    EXPECT_EQ(start.totalSize(), 148u);
    EXPECT_EQ(start.frameSize(), 64u);
    EXPECT_EQ(start.profileInfo(), 2u);

    const CameraLogSubTotalResponse slice(SID::CAMERA_LOG_SUBTOTAL_DATA,
                                          reply(SID::CAMERA_LOG_SUBTOTAL_DATA, {0, 0, 0, 1, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(slice.sequenceNumber(), 1u);
    EXPECT_EQ(slice.data(), (Bytes{0xAA, 0xBB, 0xCC}));

    // Two of the four number bytes are not enough: the number is 0 and the bytes do not spill into
    // the data.
    const CameraLogSubTotalResponse emptySlice(SID::CAMERA_LOG_SUBTOTAL_DATA,
                                               reply(SID::CAMERA_LOG_SUBTOTAL_DATA, {0, 0}));
    EXPECT_EQ(emptySlice.sequenceNumber(), 0u);
    EXPECT_TRUE(emptySlice.data().empty());
}

TEST(ReplyDecoders, UploadReplies) {
    // One information byte, a 20-byte name field and a 32-bit index make 25 bytes. The resize pads
    // the nine characters with 11 zero bytes, which stay part of the decoded name.
    Bytes information{0x05, 'p', 'h', 'o', 't', 'o', '.', 'j', 'p', 'g'};
    information.resize(21, 0x00);
    appendUInt32(information, 258);
    const URLUploadResponse upload(SID::URL_UPLOAD_INFO, reply(SID::URL_UPLOAD_INFO, information));
    EXPECT_NO_THROW(upload.validate());
    EXPECT_EQ(upload.uploadFileInformation(), 0x05);
    EXPECT_EQ(upload.fileName(), std::string("photo.jpg") + std::string(11, '\0'));
    EXPECT_EQ(upload.dbIndex(), 258u);

    // 0xC3 opens a two-byte UTF-8 character and 0x28 cannot continue it. The whole name becomes
    // empty, while the index behind it is still read.
    Bytes badName = information;
    badName[3] = 0xC3;
    badName[4] = 0x28;
    const URLUploadResponse unreadable(SID::URL_UPLOAD_INFO, reply(SID::URL_UPLOAD_INFO, badName));
    EXPECT_EQ(unreadable.fileName(), "");
    EXPECT_EQ(unreadable.dbIndex(), 258u);

    // With 24 bytes instead of 25 even the leading byte, which did arrive, is not decoded.
    const URLUploadResponse shortInformation(
        SID::URL_UPLOAD_INFO, reply(SID::URL_UPLOAD_INFO, Bytes(information.begin(), information.end() - 1)));
    EXPECT_EQ(shortInformation.uploadFileInformation(), 0);
    EXPECT_EQ(shortInformation.fileName(), "");

    for (const SID& sid : {SID::URL_PICTURE_UPLOAD_START, SID::URL_AUDIO_UPLOAD_START, SID::POST_VIEW_UPLOAD_START}) {
        // The sizes start at the second byte: 00 00 10 00 is 4096 and 00 00 00 F0 is 240. Read
        // from the first byte, the total would be 16.
        const URLUploadResponse sizes(sid, reply(sid, {0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0xF0}));
        EXPECT_EQ(sizes.totalSize(), 4096u) << sid.stringValue();
        EXPECT_EQ(sizes.frameSize(), 240u) << sid.stringValue();
    }
    for (const SID& sid : {SID::URL_PICTURE_UPLOAD, SID::URL_AUDIO_UPLOAD, SID::POST_VIEW_UPLOAD}) {
        const URLUploadResponse frame(sid, reply(sid, {0x00, 0x00, 0x00, 0x02, 0x01, 0x02}));
        EXPECT_EQ(frame.sequenceNumber(), 2u) << sid.stringValue();
        EXPECT_EQ(frame.data(), (Bytes{0x01, 0x02})) << sid.stringValue();
    }
    // The first byte decides whether data follows: after 0x01 the rest is returned, after 0x00 the
    // 'h' is ignored.
    EXPECT_EQ(URLUploadResponse(SID::URL_UPLOAD_ADDRESS, reply(SID::URL_UPLOAD_ADDRESS, {0x01, 'h', 't'})).data(),
              (Bytes{'h', 't'}));
    EXPECT_TRUE(URLUploadResponse(SID::URL_UPLOAD_ADDRESS, reply(SID::URL_UPLOAD_ADDRESS, {0x00, 'h'})).data().empty());
    EXPECT_TRUE(URLUploadResponse(SID::URL_UPLOAD_ADDRESS, reply(SID::URL_UPLOAD_ADDRESS, {})).data().empty());
}

// The camera-log and upload replies must state the number of bytes received.
TEST(ReplyDecoders, LogAndUploadRepliesCheckTheStatedLength) {
    // The command in each lambda must be the one at the same index in sids below, or the intact
    // frame would be refused for its command.
    const auto dateLog = [](const Bytes& f) { CameraLogDateResponse(SID::CAMERA_LOG_DATE_DATA, f).validate(); };
    const auto filterLog = [](const Bytes& f) { CameraLogFilterResponse(SID::CAMERA_LOG_FILTER_DATA, f).validate(); };
    const auto subTotalLog = [](const Bytes& f) {
        CameraLogSubTotalResponse(SID::CAMERA_LOG_SUBTOTAL_DATA, f).validate();
    };
    const auto upload = [](const Bytes& f) { URLUploadResponse(SID::URL_PICTURE_UPLOAD, f).validate(); };
    const std::pair<const char*, std::function<void(const Bytes&)>> decoders[] = {
        {"date log", dateLog}, {"filter log", filterLog}, {"sub-total log", subTotalLog}, {"upload", upload}};
    // Functions rather than frames, since the command bytes differ per decoder. Five payload bytes
    // make 13 in all, so 14 and 12 are one off on either side. reply() computes the checksum over
    // the false length, which leaves the length as the one thing wrong.
    const std::pair<const char*, std::function<Bytes(const SID&)>> frames[] = {
        {"stated longer", [](const SID& sid) { return reply(sid, {0, 0, 0, 1, 0xAA}, 0x00, 14); }},
        {"stated shorter", [](const SID& sid) { return reply(sid, {0, 0, 0, 1, 0xAA}, 0x00, 12); }},
        // 65,536 bytes cannot be stated in 16 bits; 0 is what wraps around.
        {"too long to state", [](const SID& sid) { return reply(sid, Bytes(65528, 0x01), 0x00, 0); }},
    };
    const SID sids[] = {SID::CAMERA_LOG_DATE_DATA, SID::CAMERA_LOG_FILTER_DATA, SID::CAMERA_LOG_SUBTOTAL_DATA,
                        SID::URL_PICTURE_UPLOAD};
    for (std::size_t i = 0; i < std::size(decoders); ++i) {
        // The intact frame shows that command and payload are accepted, so the refusals below come
        // from the stated length.
        EXPECT_NO_THROW(decoders[i].second(reply(sids[i], {0, 0, 0, 1, 0xAA}))) << decoders[i].first;
        for (const auto& [frameName, makeFrame] : frames) {
            SCOPED_TRACE(testing::Message() << decoders[i].first << ", " << frameName);
            const Bytes frame = makeFrame(sids[i]);
            expectThrows([&] { decoders[i].second(frame); }, kUndecodable);
        }
    }
}

} // namespace
} // namespace peliko
