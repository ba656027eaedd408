/*
 * Checks the exact bytes that the request builders produce, and a few rules that request objects
 * keep outside build(). Helper functions create a request, call its setters in the order the bytes
 * must appear and return the built frame, which is compared with a literal one. The 16-bit length
 * counts the whole frame, so a request without payload states 7. The checksum is the inverted low
 * byte of the sum of the bytes before it: the version request sums to 0xAA and ends in 0x55.
 * Numbers are big-endian.
 */
#include "core/PelikoError.h"
#include "protocol/AutoSleepInfo.h"
#include "protocol/Data/Request/CameraLogRequests.h"
#include "protocol/Data/Request/FirmwareRequest.h"
#include "protocol/Data/Request/ImageRequests.h"
#include "protocol/Data/Request/InfoRequests.h"
#include "protocol/Data/Request/PrinterHeadLightCorrectSettingsRequest.h"
#include "protocol/Data/Request/SettingsRequests.h"
#include "protocol/Data/Request/URLUploadRequest.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace peliko {
namespace {

// build is a callable, so the request is made inside the loop, where SCOPED_TRACE already names
// the case if something goes wrong.
struct BuilderCase {
    const char* name;
    std::function<Bytes()> build;
    // The whole frame: "Ab", the length field, mode, type, payload, checksum.
    Bytes frame;
};

// Takes the request by value, so a temporary can be passed and build() has a modifiable object of
// its own.
template <typename Made>
Bytes built(Made request) {
    return request.build();
}

// The times follow the mode byte and three zero bytes in this order: 1, 0x0203, 0xFFFF and 300
// become 00 01 02 03 FF FF 01 2C.
Bytes sleepRequest(AutoSleepSettingsMode mode, std::uint16_t t1, std::uint16_t t2, std::uint16_t t3,
                   std::uint16_t t4) {
    AutoSleepInfo info(mode);
    info.autoSleepTime1 = t1;
    info.autoSleepTime2 = t2;
    info.autoSleepTime3 = t3;
    info.autoSleepTime4 = t4;
    return built(AutoSleepSettingsRequest(info));
}

// A data packet as the packetiser assembles it.
Bytes dataPacket(const SID& sid, std::uint32_t sequenceNumber, const Bytes& chunk) {
    ImageRequest request(sid);
    // The 11 is what surrounds the chunk: two header bytes, two of length, mode, type, four of
    // packet number and the checksum. Three chunk bytes give 14, or 0x0E. The cast holds up to a
    // chunk of 65,524 bytes; a longer one would wrap.
    request.setFrameLength(static_cast<std::uint16_t>(chunk.size() + 11));
    request.setSequenceNumber(sequenceNumber);
    request.setImageParts(chunk);
    return request.build();
}

// fill decides which setters run and in what order. They append to the payload, so their order is
// the byte order in the frame.
Bytes uploadRequest(const SID& sid, std::function<void(URLUploadRequest&)> fill) {
    URLUploadRequest request(sid);
    fill(request);
    return request.build();
}

// Without a sequence number the payload is the type byte alone, as in the start and clear cases.
// With one, four bytes follow it: type 0x02 and number 7 give 02 00 00 00 07.
Bytes dateLogRequest(const SID& sid, CAMERA_LOG_DATE_TYPE type, std::optional<std::uint32_t> sequenceNumber) {
    CameraLogDateRequest request(sid, type);
    if (sequenceNumber) {
        request.setSequenceNumber(*sequenceNumber);
    }
    return request.build();
}

// UNDEFINED is not left out of the frame: it has a byte of its own, 0x01, as the clear case shows.
Bytes filterLogRequest(const SID& sid, CAMERA_LOG_FILTER_TYPE type, std::optional<std::uint32_t> sequenceNumber) {
    CameraLogFilterRequest request(sid, type);
    if (sequenceNumber) {
        request.setSequenceNumber(*sequenceNumber);
    }
    return request.build();
}

// This log has no type byte, so a request without a number has an empty payload and is seven bytes
// long.
Bytes subTotalLogRequest(const SID& sid, std::optional<std::uint32_t> sequenceNumber) {
    CameraLogSubTotalRequest request(sid);
    if (sequenceNumber) {
        request.setSequenceNumber(*sequenceNumber);
    }
    return request.build();
}

// In an announcement 150000 is written as 00 02 49 F0, and the option as 0x08 for 3DLUT or 0x00
// for NONE. The other commands take the same arguments but do not write them.
Bytes printImage(const SID& sid, std::uint32_t size, PICTURE_OPTION option) {
    return built(PrintImageRequest(sid, size, PICTURE_TYPE::PICINF_PICTYPE_JPEG, option));
}

// The start command writes the two numbers one after the other, 00 01 23 45 and 08 00 40 00. The
// other firmware commands used with this helper leave them out and stay at seven bytes.
Bytes firmware(const SID& sid) { return built(FirmwareRequest(sid, 0x00012345, 0x08004000)); }

// The expected frames are written out rather than computed, so a changed byte order, length or
// command code shows up as a mismatch. Whoever changes a payload here must change its length field
// and checksum along with it.
TEST(RequestCommands, EveryBuilderWritesItsExactFrame) {
    using Type = DEVICE_INFO_SERVICE_TYPE;
    using Option = PICTURE_OPTION;
    // The LED request writes its pattern for a read as well as for a write; the two differ in the
    // first payload byte, 0x01 against 0x05, and both are 23 bytes long. Head light intensities
    // take two bytes each, so 65535 is FF FF and 300 is 01 2C.
    const BuilderCase cases[] = {
        {"version", [] { return built(SupportFunctionVersionRequest()); }, {0x41, 0x62, 0x00, 0x07, 0x00, 0x00, 0x55}},
        {"model number", [] { return built(PelikoInfoRequest(Type::MODEL_NUMBER)); },
         {0x41, 0x62, 0x00, 0x08, 0x00, 0x01, 0x01, 0x52}},
        {"hardware revision", [] { return built(PelikoInfoRequest(Type::HW_REVISION)); },
         {0x41, 0x62, 0x00, 0x08, 0x00, 0x01, 0x03, 0x50}},
        {"image support", [] { return built(SupportFunctionInfoRequest(SUPPORT_FUNCTION_INFO_TYPE::parse(0))); },
         {0x41, 0x62, 0x00, 0x08, 0x00, 0x02, 0x00, 0x52}},
        {"printer function", [] { return built(SupportFunctionInfoRequest(SUPPORT_FUNCTION_INFO_TYPE::parse(2))); },
         {0x41, 0x62, 0x00, 0x08, 0x00, 0x02, 0x02, 0x50}},
        {"shut down", [] { return built(AbortRequest(0)); }, {0x41, 0x62, 0x00, 0x08, 0x01, 0x00, 0x00, 0x53}},
        {"sleep extension",
         [] { return sleepRequest(AutoSleepSettingsMode::EXTEND_CURRENT_SLEEP_SETTING, 0, 0, 0, 0); },
         {0x41, 0x62, 0x00, 0x13, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x43}},
        {"sleep times",
         [] { return sleepRequest(AutoSleepSettingsMode::SET_DEFAULT_SLEEP_SETTING, 1, 0x0203, 0xFFFF, 300); },
         {0x41, 0x62, 0x00, 0x13, 0x01, 0x02, 0x05, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0xFF, 0xFF, 0x01, 0x2C,
          0x10}},
        {"picture announcement, rich mode",
         [] { return printImage(SID::PRINT_IMAGE_DOWNLOAD_START, 150000, Option::PICINF_PICOP_3DLUT); },
         {0x41, 0x62, 0x00, 0x0F, 0x10, 0x00, 0x02, 0x08, 0x00, 0x00, 0x00, 0x02, 0x49, 0xF0, 0xF8}},
        {"picture announcement, natural mode",
         [] { return printImage(SID::PRINT_IMAGE_DOWNLOAD_START, 0x01020304, Option::PICINF_PICOP_NONE); },
         {0x41, 0x62, 0x00, 0x0F, 0x10, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x31}},
        // Only a type byte of 0x00 writes the announcement.
        {"print", [] { return printImage(SID::PRINT_IMAGE, 150000, Option::PICINF_PICOP_3DLUT); },
         {0x41, 0x62, 0x00, 0x07, 0x10, 0x80, 0xC5}},
        {"transfer end", [] { return printImage(SID::PRINT_IMAGE_DOWNLOAD_END, 7, Option::PICINF_PICOP_NONE); },
         {0x41, 0x62, 0x00, 0x07, 0x10, 0x02, 0x43}},
        {"transfer cancel", [] { return printImage(SID::PRINT_IMAGE_DOWNLOAD_CANCEL, 7, Option::PICINF_PICOP_NONE); },
         {0x41, 0x62, 0x00, 0x07, 0x10, 0x03, 0x42}},
        {"image data packet", [] { return dataPacket(SID::PRINT_IMAGE_DOWNLOAD, 1, {0xAA, 0xBB, 0xCC}); },
         {0x41, 0x62, 0x00, 0x0E, 0x10, 0x01, 0x00, 0x00, 0x00, 0x01, 0xAA, 0xBB, 0xCC, 0x0B}},
        {"firmware data packet", [] { return dataPacket(SID::FIRMWARE_DOWNLOAD, 0x01000000, {0x5A}); },
         {0x41, 0x62, 0x00, 0x0C, 0x20, 0x01, 0x01, 0x00, 0x00, 0x00, 0x5A, 0xD4}},
        {"firmware announcement", [] { return firmware(SID::FIRMWARE_DOWNLOAD_START); },
         {0x41, 0x62, 0x00, 0x0F, 0x20, 0x00, 0x00, 0x01, 0x23, 0x45, 0x08, 0x00, 0x40, 0x00, 0x7C}},
        {"firmware end", [] { return firmware(SID::FIRMWARE_DOWNLOAD_END); },
         {0x41, 0x62, 0x00, 0x07, 0x20, 0x02, 0x33}},
        {"firmware exit", [] { return firmware(SID::FIRMWARE_UPGRADE_EXIT); },
         {0x41, 0x62, 0x00, 0x07, 0x20, 0x03, 0x32}},
        {"firmware program information", [] { return firmware(SID::FIRMWARE_PROGRAM_INFORMATION); },
         {0x41, 0x62, 0x00, 0x07, 0x20, 0x10, 0x25}},
        {"firmware backup", [] { return firmware(SID::FIRMWARE_BACKUP); }, {0x41, 0x62, 0x00, 0x07, 0x20, 0x80, 0xB5}},
        {"firmware program", [] { return firmware(SID::FIRMWARE_PROGRAM); },
         {0x41, 0x62, 0x00, 0x07, 0x20, 0x81, 0xB4}},
        {"LED read", [] { return built(PowerOnOffLedSettingRequest(false, 7)); },
         {0x41, 0x62, 0x00, 0x17, 0x30, 0x04, 0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x09}},
        {"LED write", [] { return built(PowerOnOffLedSettingRequest(true, 2)); },
         {0x41, 0x62, 0x00, 0x17, 0x30, 0x04, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x0A}},
        {"voltage", [] { return built(AdditionalPrinterInfoRequest(AdditionalPrinterInfoType::VOLTAGE_INFO)); },
         {0x41, 0x62, 0x00, 0x08, 0x30, 0x10, 0x00, 0x14}},
        {"colour", [] { return built(AdditionalPrinterInfoRequest(AdditionalPrinterInfoType::COLOR_INFO)); },
         {0x41, 0x62, 0x00, 0x08, 0x30, 0x10, 0x01, 0x13}},
        {"head light", [] { return built(PrinterHeadLightCorrectSettingsRequest(1, 2, 63)); },
         {0x41, 0x62, 0x00, 0x0D, 0x30, 0x81, 0x00, 0x01, 0x00, 0x02, 0x00, 0x3F, 0x5C}},
        {"head light, range ends", [] { return built(PrinterHeadLightCorrectSettingsRequest(0, 65535, 300)); },
         {0x41, 0x62, 0x00, 0x0D, 0x30, 0x81, 0x00, 0x00, 0xFF, 0xFF, 0x01, 0x2C, 0x73}},
        {"camera favourites", [] { return built(CameraSettingsGetRequest(CameraSettingsGetType::FAVORITE_SETTING)); },
         {0x41, 0x62, 0x00, 0x08, 0x80, 0x01, 0x01, 0xD2}},
        {"upload information", [] { return uploadRequest(SID::URL_UPLOAD_INFO, [](auto&) {}); },
         {0x41, 0x62, 0x00, 0x07, 0x81, 0x00, 0xD4}},
        {"picture upload start",
         [] { return uploadRequest(SID::URL_PICTURE_UPLOAD_START, [](auto& r) { r.setDBIndex(0x01020304); }); },
         {0x41, 0x62, 0x00, 0x0B, 0x81, 0x01, 0x01, 0x02, 0x03, 0x04, 0xC5}},
        {"audio upload start",
         [] { return uploadRequest(SID::URL_AUDIO_UPLOAD_START, [](auto& r) { r.setDBIndex(2); }); },
         {0x41, 0x62, 0x00, 0x0B, 0x81, 0x04, 0x00, 0x00, 0x00, 0x02, 0xCA}},
        {"upload address", [] { return uploadRequest(SID::URL_UPLOAD_ADDRESS, [](auto& r) { r.setDBIndex(3); }); },
         {0x41, 0x62, 0x00, 0x0B, 0x81, 0x07, 0x00, 0x00, 0x00, 0x03, 0xC6}},
        {"picture frame",
         [] { return uploadRequest(SID::URL_PICTURE_UPLOAD, [](auto& r) { r.setSequenceNumber(5); }); },
         {0x41, 0x62, 0x00, 0x0B, 0x81, 0x02, 0x00, 0x00, 0x00, 0x05, 0xC9}},
        {"audio frame", [] { return uploadRequest(SID::URL_AUDIO_UPLOAD, [](auto& r) { r.setSequenceNumber(6); }); },
         {0x41, 0x62, 0x00, 0x0B, 0x81, 0x05, 0x00, 0x00, 0x00, 0x06, 0xC5}},
        {"picture upload end", [] { return uploadRequest(SID::URL_PICTURE_UPLOAD_END, [](auto&) {}); },
         {0x41, 0x62, 0x00, 0x07, 0x81, 0x03, 0xD1}},
        {"audio upload end", [] { return uploadRequest(SID::URL_AUDIO_UPLOAD_END, [](auto&) {}); },
         {0x41, 0x62, 0x00, 0x07, 0x81, 0x06, 0xCE}},
        {"upload complete",
         [] {
             return uploadRequest(SID::URL_UPLOAD_DATA_COMPLETE, [](auto& r) {
                 // The index has to be set before the extra byte is pushed: both append to the
                 // same payload, which must read 00 00 00 09 03.
                 r.setDBIndex(9);
                 r.data.push_back(0x03);
             });
         },
         {0x41, 0x62, 0x00, 0x0C, 0x81, 0x08, 0x00, 0x00, 0x00, 0x09, 0x03, 0xBB}},
        {"sub-total start", [] { return subTotalLogRequest(SID::CAMERA_LOG_SUBTOTAL_START, {}); },
         {0x41, 0x62, 0x00, 0x07, 0x84, 0x00, 0xD1}},
        {"sub-total data", [] { return subTotalLogRequest(SID::CAMERA_LOG_SUBTOTAL_DATA, 2); },
         {0x41, 0x62, 0x00, 0x0B, 0x84, 0x01, 0x00, 0x00, 0x00, 0x02, 0xCA}},
        {"sub-total clear", [] { return subTotalLogRequest(SID::CAMERA_LOG_SUBTOTAL_CLEAR, {}); },
         {0x41, 0x62, 0x00, 0x07, 0x84, 0x02, 0xCF}},
        {"date log start",
         [] { return dateLogRequest(SID::CAMERA_LOG_DATE_START, CAMERA_LOG_DATE_TYPE::FC_RELEASE_DATE, {}); },
         {0x41, 0x62, 0x00, 0x08, 0x84, 0x03, 0x01, 0xCC}},
        {"date log data", [] { return dateLogRequest(SID::CAMERA_LOG_DATE_DATA, CAMERA_LOG_DATE_TYPE::PRINT_DATE, 7); },
         {0x41, 0x62, 0x00, 0x0C, 0x84, 0x04, 0x02, 0x00, 0x00, 0x00, 0x07, 0xBF}},
        {"date log clear",
         [] { return dateLogRequest(SID::CAMERA_LOG_DATE_CLEAR, CAMERA_LOG_DATE_TYPE::SHOOTING_DATE, {}); },
         {0x41, 0x62, 0x00, 0x08, 0x84, 0x05, 0x00, 0xCB}},
        {"filter log start",
         [] { return filterLogRequest(SID::CAMERA_LOG_FILTER_START, CAMERA_LOG_FILTER_TYPE::PRINT_FILTER, {}); },
         {0x41, 0x62, 0x00, 0x08, 0x84, 0x06, 0x02, 0xC8}},
        {"filter log data",
         [] { return filterLogRequest(SID::CAMERA_LOG_FILTER_DATA, CAMERA_LOG_FILTER_TYPE::SHOOTING_FILTER, 0x100); },
         {0x41, 0x62, 0x00, 0x0C, 0x84, 0x07, 0x00, 0x00, 0x00, 0x01, 0x00, 0xC4}},
        {"filter log clear",
         [] { return filterLogRequest(SID::CAMERA_LOG_FILTER_CLEAR, CAMERA_LOG_FILTER_TYPE::UNDEFINED, {}); },
         {0x41, 0x62, 0x00, 0x08, 0x84, 0x08, 0x01, 0xC7}},
    };
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT, so one wrong frame does not hide the cases after it.
        EXPECT_EQ(c.build(), c.frame);
    }
}

// A setter does two things: it stores the value for its getter and appends the bytes to data.
// Earlier bytes are not replaced.
TEST(RequestCommands, SettersRememberTheirValueAndAppendEachTime) {
    URLUploadRequest upload(SID::URL_UPLOAD_ADDRESS);
    // A null index leaves no value and adds no bytes, not even four zeros.
    upload.setDBIndex(std::nullopt);
    EXPECT_FALSE(upload.dbIndex().has_value());
    EXPECT_TRUE(upload.data.empty());
    upload.setDBIndex(0x0A0B0C0D);
    EXPECT_EQ(upload.dbIndex(), 0x0A0B0C0Du);

    CameraLogSubTotalRequest log(SID::CAMERA_LOG_SUBTOTAL_DATA);
    EXPECT_FALSE(log.sequenceNumber().has_value());
    log.setSequenceNumber(1);
    // The getter shows the last value, but both numbers stay in the payload, eight bytes in place
    // of four. Asking for another slice therefore takes a new request object.
    log.setSequenceNumber(2);
    EXPECT_EQ(log.sequenceNumber(), 2u);
    EXPECT_EQ(log.data, (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02}));
}

// splitIndex starts at -1 and the sequence number as an empty optional, so neither can be mistaken
// for a packet numbered 0.
TEST(RequestCommands, AnImageRequestStartsWithoutPacketState) {
    const PrintImageRequest request(SID::PRINT_IMAGE, 0, PICTURE_TYPE::PICINF_PICTYPE_JPEG,
                                    PICTURE_OPTION::PICINF_PICOP_NONE);
    EXPECT_FALSE(request.sequenceNumber().has_value());
    EXPECT_TRUE(request.imgData().empty());
    EXPECT_EQ(request.splitIndex, -1);
}

// The frame carries each intensity as an unsigned 16-bit number, so a value
// outside 0 to 65,535 is refused before anything is built.
TEST(RequestCommands, HeadLightIntensitiesOutsideTheFrameRangeAreRefused) {
    const PelikoError parameterError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::PARAMETER_ERROR,
                                     supplementaryErrorrResult::UNKNOWN);
    // The bad value takes each of the three positions, so a check missing for one intensity is
    // noticed. -1 and 65536 lie just outside the range. The check has to be made on the full int:
    // cut to 16 bits, 65536 would become 0 and INT_MAX 65535, both of which look valid.
    const std::array<int, 3> cases[] = {{-1, 0, 0}, {0, -10, 0}, {0, 0, 65536}, {INT_MIN, 1, 1}, {1, 1, INT_MAX}};
    for (const auto& [r, g, b] : cases) {
        SCOPED_TRACE(testing::Message() << r << ", " << g << ", " << b);
        try {
            PrinterHeadLightCorrectSettingsRequest request(r, g, b);
            // Reached when the constructor did not throw; the bytes in the message show what would
            // have been sent.
            ADD_FAILURE() << "built " << hexBytes(request.build());
        } catch (const PelikoError& error) {
            EXPECT_EQ(error, parameterError);
        }
    }
}

} // namespace
} // namespace peliko
