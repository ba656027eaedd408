/*
 * Checks the simulated printer by handing PrinterModel whole request frames and reading its
 * replies with the application's own Response class. The expected bytes thereby pin down both the
 * records and the result codes. The image tests follow one order: announce the size, send packets
 * numbered from 0, end the transfer, then print. Time comes from a virtual clock, so a busy
 * printer becomes free when a test advances it. Settings can be changed between requests, which is
 * how faults are brought about.
 */
#include "core/PelikoError.h"
#include "protocol/Response.h"
#include "tests/support/ByteViews.h"
#include "tests/support/VirtualScheduler.h"
#include "tests/tools/simulated_printer/RequestFrames.h"
#include "tools/simulated_printer/PrinterModel.h"
#include "tools/simulated_printer/ReplyFrame.h"

#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace peliko::simulator {
namespace {

using namespace std::chrono_literals;
using test::announce;
using test::packet;
using test::request;

// The reply as the application reads it: parsed, validated, and its result.
PelikoResult resultOf(const Bytes& reply) {
    // validate() throws for a reply whose result is not OK, and the exception carries the code, so
    // refusals can be compared like any other value.
    try {
        Response(std::optional<Bytes>(reply)).validate();
        return PelikoResult::OK;
    } catch (const PelikoError& error) {
        return error.resultCode();
    }
}

// Returns bytes of its own, as the Response is a temporary that is gone after this statement.
Bytes payloadOf(const Bytes& reply) { return test::bytesOf(Response(std::optional<Bytes>(reply)).payload()); }

// Gives a test a printer with default settings and a clock to move. Tests that need other settings
// from the start build their own model.
class PrinterModelTest : public testing::Test {
protected:
    PrinterModelTest() : printer_(PrinterSettings{}, clock_) {}

    // Sends an image of `size` bytes in packets of the printer's frame size, padded as the sender pads it.
    Bytes transfer(std::size_t size) {
        Bytes image(size);
        for (std::size_t i = 0; i < size; ++i) {
            // The pattern repeats only after 256 bytes, so neighbouring packets of 171 differ and
            // a swapped or repeated one would show.
            image[i] = static_cast<std::uint8_t>(i * 7);
        }
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // one to return.
        EXPECT_EQ(resultOf(printer_.answer(announce(static_cast<std::uint32_t>(size)))), PelikoResult::OK);
        const std::size_t frame = printer_.settings().frameSize;
        // With 400 bytes and frames of 171 the sequence numbers are 0, 1 and 2, starting at bytes
        // 0, 171 and 342.
        for (std::uint32_t sequence = 0; sequence * frame < size; ++sequence) {
            Bytes chunk(image.begin() + sequence * frame, image.begin() + std::min(size, (sequence + 1) * frame));
            // Brings the last packet to full length: for 400 bytes it holds 58 of the image and
            // 113 zeros. The image is returned without them, for comparison with what the printer
            // kept.
            chunk.resize(frame, 0);
            EXPECT_EQ(resultOf(printer_.answer(packet(sequence, chunk))), PelikoResult::OK);
        }
        EXPECT_EQ(resultOf(printer_.answer(request(SID::PRINT_IMAGE_DOWNLOAD_END))), PelikoResult::OK);
        return image;
    }

    // Declared before the printer, which is built with a reference to it and must be destroyed
    // first.
    test::VirtualScheduler clock_;
    PrinterModel printer_;
};

TEST(ReplyFrame, IsTheFrameFormatOfAReply) {
    // A reply without payload has 8 bytes, one more than such a request, for the result code at
    // index 6. As in a request, the bytes add up to 0xFF in the low byte.
    EXPECT_EQ(replyFrame(SID::PRINT_IMAGE_DOWNLOAD_END, PelikoResult::OK),
              (Bytes{0x61, 0x42, 0x00, 0x08, 0x10, 0x02, 0x00, 0x42}));
    // A payload may come with a refusal too: one byte makes 8 + 1 = 9.
    const Bytes withPayload = replyFrame(SID::PRINT_IMAGE, PelikoResult::NO_FILM_REMAINING, Bytes{0x0C});
    EXPECT_EQ(withPayload.size(), 9u);
    EXPECT_EQ(withPayload[6], 0xB2);
    EXPECT_EQ(resultOf(withPayload), PelikoResult::NO_FILM_REMAINING);
}

// One request and the reply it must get. replyLength is the whole frame, 8 bytes more than
// replyPayload: the battery's 5 bytes come in a frame of 13.
struct InformationCase {
    const char* name;
    SID sid;
    Bytes payload;
    std::size_t replyLength;
    Bytes replyPayload;
};

// googletest finds this by argument type and prints the case's name in place of its raw bytes.
void PrintTo(const InformationCase& c, std::ostream* out) { *out << c.name; }

class PrinterInformation : public testing::TestWithParam<InformationCase> {};

TEST_P(PrinterInformation, AnswersWithTheRecordTheApplicationReads) {
    test::VirtualScheduler clock;
    PrinterModel printer(PrinterSettings{}, clock);
    const Bytes reply = printer.answer(request(GetParam().sid, GetParam().payload));
    EXPECT_EQ(resultOf(reply), PelikoResult::OK);
    EXPECT_EQ(reply.size(), GetParam().replyLength);
    // Bytes 2 and 3, most significant first, must agree with the size of the frame they are in.
    EXPECT_EQ(getUInt16(reply, 2), reply.size()) << "the length field states the whole frame";
    EXPECT_EQ(payloadOf(reply), GetParam().replyPayload);
}

// Where a request's first byte selects a record, as in DEVICE_INFO_SERVICE and
// SUPPORT_FUNCTION_INFO, the reply payload begins with the same byte. The texts follow with their
// length in front: {1, 5, ...} is record 1 with five characters. The names go through testName
// because googletest accepts only letters, digits and underscores, and some here have spaces.
INSTANTIATE_TEST_SUITE_P(
    Commands, PrinterInformation,
    testing::Values(
        InformationCase{"versions", SID::SUPPORT_FUNCTION_AND_VERSION_INFO, {}, 16, {0x01, 0, 0, 0, 0, 0, 0, 0}},
        InformationCase{"model", SID::DEVICE_INFO_SERVICE, {1}, 15, {1, 5, 'Q', 'Z', '7', '3', '1'}},
        InformationCase{"serial", SID::DEVICE_INFO_SERVICE, {2}, 18, {2, 8, '7', '0', '4', '2', '0', '8', '1', '5'}},
        InformationCase{"hardware revision", SID::DEVICE_INFO_SERVICE, {3}, 14, {3, 4, '0', '0', '0', '1'}},
        InformationCase{"image support", SID::SUPPORT_FUNCTION_INFO, {0}, 19,
                        {0, 0x04, 0xEC, 0x03, 0x48, 0x02, 0x08, 0x00, 0x03, 0x2C, 0x00}},
        InformationCase{"battery", SID::SUPPORT_FUNCTION_INFO, {1}, 13, {1, 3, 80, 0, 0}},
        InformationCase{"printer status", SID::SUPPORT_FUNCTION_INFO, {2}, 13, {2, 10, 0, 0, 12}},
        InformationCase{"printer history", SID::SUPPORT_FUNCTION_INFO, {3}, 17, {3, 0, 0, 0, 0, 0, 0, 0, 0}},
        InformationCase{"camera function", SID::SUPPORT_FUNCTION_INFO, {4}, 17, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        InformationCase{"camera history", SID::SUPPORT_FUNCTION_INFO, {5}, 14, {5, 0, 0, 0, 0, 0}},
        InformationCase{"connection settings", SID::BLE_CONNECT, {0, 12, 0, 12, 0, 0, 1, 0x90}, 8, {}},
        InformationCase{"sleep extension", SID::AUTO_SLEEP_SETTINGS, {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 16,
                        {0x01, 0x2C, 0x02, 0x58, 0, 0, 0, 0}},
        InformationCase{"voltage", SID::ADDITIONAL_PRINTER_INFO, {0}, 13, {0, 0x0F, 0x3C, 0x00, 0xFA}},
        InformationCase{"colour", SID::ADDITIONAL_PRINTER_INFO, {1}, 16, {1, 0, 0, 0, 0, 1, 2, 1}},
        InformationCase{"LED pattern", SID::POWER_ONOFF_LED_SETTING, {1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                        20, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        InformationCase{"head light", SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, {}, 21,
                        {0, 1, 0, 0x07, 0xE8, 1, 1, 0, 40, 0, 40, 0, 40}}),
    [](const auto& info) { return test::testName(info.param.name); });

TEST(CameraTypeDevice, IsChosenByItsModelNumberAndTellsItsCameraFunctions) {
    test::VirtualScheduler clock;
    // Both model numbers must give the camera's record, with nothing but the setting telling the
    // model what it is.
    for (const char* model : {"WN3", "QZ158"}) {
        PrinterSettings settings;
        settings.modelNumber = model;
        settings.uploadNumber = 2;
        PrinterModel camera(settings, clock);
        EXPECT_EQ(payloadOf(camera.answer(request(SID::SUPPORT_FUNCTION_INFO, {4}))),
                  (Bytes{4, 10, 0, 1, 2, 0, 0, 0, 0}))
            << model;
    }
    PrinterSettings printerSettings;
    // The same upload number as the cameras have, so the zeros below come from the model number
    // alone.
    printerSettings.uploadNumber = 2;
    PrinterModel printer(printerSettings, clock);
    EXPECT_EQ(payloadOf(printer.answer(request(SID::SUPPORT_FUNCTION_INFO, {4}))), (Bytes{4, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "a printer has no camera functions";
}

// Walks through one log's life on a camera: ask for its size, fetch a slice, go past the end,
// clear it. The subtotal log and the settings follow on the same camera, and a plain printer at
// the end shows the refusal.
TEST(CameraTypeDevice, TellsALogsSizesSendsItInNumberedSlicesAndEmptiesItWhenCleared) {
    test::VirtualScheduler clock;
    PrinterSettings settings;
    settings.modelNumber = "WN3";
    PrinterModel camera(settings, clock);
    CameraLogs& logs = camera.cameraLogs();
    // A small slice size makes the six bytes below need two slices, one of 4 and one of 2.
    logs.frameSize = 4;
    logs.dateLog(CAMERA_LOG_DATE_TYPE::PRINT_DATE) = {1, 2, 3, 4, 5, 6};
    const Bytes print{rawValue(CAMERA_LOG_DATE_TYPE::PRINT_DATE)};

    EXPECT_EQ(payloadOf(camera.answer(request(SID::CAMERA_LOG_DATE_START, print))),
              (Bytes{2, 0, 0, 0, 6, 0, 0, 0, 4, 0, 0, 0, 2}))
        << "type, total, frame size, slices";
    // The request names the type and a four-byte slice number, and the reply repeats both before
    // the data. Slice 1 starts at byte 4 and holds just the remaining 5 and 6, without padding.
    EXPECT_EQ(payloadOf(camera.answer(request(SID::CAMERA_LOG_DATE_DATA, {2, 0, 0, 0, 1}))),
              (Bytes{2, 0, 0, 0, 1, 5, 6}));
    // Six bytes in slices of 4 have only the numbers 0 and 1, so 2 is the first one refused.
    EXPECT_EQ(resultOf(camera.answer(request(SID::CAMERA_LOG_DATE_DATA, {2, 0, 0, 0, 2}))),
              PelikoResult::PARAMETER_ERROR)
        << "past the end";
    EXPECT_EQ(resultOf(camera.answer(request(SID::CAMERA_LOG_FILTER_START, {1}))), PelikoResult::PARAMETER_ERROR)
        << "no log of the undefined filter type";
    EXPECT_EQ(payloadOf(camera.answer(request(SID::CAMERA_LOG_DATE_CLEAR, print))), print);
    EXPECT_TRUE(logs.dateLog(CAMERA_LOG_DATE_TYPE::PRINT_DATE).empty());

    logs.subTotalLog = {9, 8, 7, 6, 5};
    logs.profileInfo = 3;
    // This log has no type byte: the reply is the total of 5, the slice size of 4 and the
    // profileInfo set above, which is why it ends in 3 and not in the slice count of 2.
    EXPECT_EQ(payloadOf(camera.answer(request(SID::CAMERA_LOG_SUBTOTAL_START))),
              (Bytes{0, 0, 0, 5, 0, 0, 0, 4, 0, 0, 0, 3}));
    EXPECT_EQ(payloadOf(camera.answer(request(SID::CAMERA_LOG_SUBTOTAL_DATA, {0, 0, 0, 0}))),
              (Bytes{0, 0, 0, 0, 9, 8, 7, 6}));

    logs.isFavoriteExperienceEvenOnce = true;
    logs.favorites = {1, 2, 3, 4, 5, 6};
    // Selector 0 gives the flag and selector 1 the favourites; both are filled with zeros to eight
    // bytes after the selector.
    EXPECT_EQ(payloadOf(camera.answer(request(SID::CAMERA_SETTINGS_GET, {0}))), (Bytes{0, 1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(payloadOf(camera.answer(request(SID::CAMERA_SETTINGS_GET, {1}))), (Bytes{1, 1, 2, 3, 4, 5, 6, 0, 0}));

    PrinterModel printer(PrinterSettings{}, clock);
    EXPECT_EQ(resultOf(printer.answer(request(SID::CAMERA_LOG_SUBTOTAL_START))), PelikoResult::PELIKO_INVALID_SID)
        << "a printer keeps no camera logs";
}

TEST_F(PrinterModelTest, RefusesWhatItCannotTakeWithTheMatchingResult) {
    Bytes damaged = request(SID::SUPPORT_FUNCTION_AND_VERSION_INFO);
    // Flipping every bit is sure to change the checksum. The frame goes to refuse(), not answer(),
    // as the way for one already found damaged.
    damaged.back() ^= 0xFF;
    EXPECT_EQ(resultOf(printer_.refuse(damaged)), PelikoResult::PARAMETER_ERROR);
    EXPECT_EQ(resultOf(printer_.answer(request(SID::SHUT_DOWN, {0}))), PelikoResult::PELIKO_INVALID_SID);
    // Spelled out by hand with the command bytes 0x10 0x04. Its checksum does not fit either, yet
    // the expected result is about the command.
    EXPECT_EQ(resultOf(printer_.answer(Bytes{0x41, 0x62, 0x00, 0x07, 0x10, 0x04, 0x00})),
              PelikoResult::PELIKO_INVALID_SID);
    EXPECT_EQ(resultOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO))), PelikoResult::PARAMETER_ERROR)
        << "a fixed-length command of the wrong length";
    // The right length this time, but a selector outside the records 0 to 5.
    EXPECT_EQ(resultOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO, {9}))), PelikoResult::PARAMETER_ERROR);
    EXPECT_EQ(resultOf(printer_.answer(packet(0, Bytes(171)))), PelikoResult::SEQUENCE_ERROR)
        << "a packet without an announced image";
}

TEST_F(PrinterModelTest, TakesAnImageInPacketsAndKeepsItWithoutThePadding) {
    // Three packets carry 513 bytes; the last 113 are padding that the printer must cut off by the
    // announced size.
    const Bytes image = transfer(400);
    ASSERT_EQ(printer_.receivedImages().size(), 1u);
    EXPECT_EQ(printer_.receivedImages()[0], image);

    EXPECT_EQ(payloadOf(printer_.answer(announce(400))), (Bytes{0x00, 0x00, 0x00, 0xAB})) << "frame size 171";
    // The new announcement starts the numbering over, so packet 1 is out of turn.
    EXPECT_EQ(resultOf(printer_.answer(packet(1, Bytes(171)))), PelikoResult::SEQUENCE_ERROR);
    // A refused packet does not use up its number: packet 0 is accepted right after this one of
    // the wrong size.
    EXPECT_EQ(resultOf(printer_.answer(packet(0, Bytes(172)))), PelikoResult::PARAMETER_ERROR);
    EXPECT_EQ(resultOf(printer_.answer(packet(0, Bytes(171)))), PelikoResult::OK);
    // Only 171 of the 400 announced bytes have come.
    EXPECT_EQ(resultOf(printer_.answer(request(SID::PRINT_IMAGE_DOWNLOAD_END))), PelikoResult::NO_IMAGE_DATA)
        << "ended before the announced size arrived";
    // One byte more than the 0x00032C00, or 207872, at the end of the image support record.
    EXPECT_EQ(resultOf(printer_.answer(announce(207873))), PelikoResult::PARAMETER_ERROR);
}

TEST_F(PrinterModelTest, PrintsTheImageItHoldsAndIsBusyForItsBusyTime) {
    // Nothing has been transferred yet, so there is nothing to print.
    EXPECT_EQ(resultOf(printer_.answer(request(SID::PRINT_IMAGE))), PelikoResult::NO_IMAGE_DATA);
    transfer(300);
    const Bytes printed = printer_.answer(request(SID::PRINT_IMAGE));
    EXPECT_EQ(resultOf(printed), PelikoResult::OK);
    EXPECT_EQ(payloadOf(printed), Bytes{12});
    // One film fewer than the 10 at the start, and the two bytes after it are no longer zero while
    // the printer is busy.
    EXPECT_EQ(payloadOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO, {2}))), (Bytes{2, 9, 0x02, 0x7F, 12}));
    EXPECT_EQ(resultOf(printer_.answer(request(SID::PRINT_IMAGE))), PelikoResult::NOW_PRINTING_ERROR);

    // The same 12 that the print reply gave. The time is virtual, so the test does not wait.
    clock_.advance(12s);
    EXPECT_EQ(payloadOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO, {2}))), (Bytes{2, 9, 0, 0, 12}));
    // Printing leaves the image in place, so a second print needs no new transfer.
    EXPECT_EQ(resultOf(printer_.answer(request(SID::PRINT_IMAGE))), PelikoResult::OK) << "a copy of the held image";
    // Both four-byte counters stand at 2 after the two prints; the refused request in between was
    // not counted.
    EXPECT_EQ(payloadOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO, {3}))),
              (Bytes{3, 0, 0, 0, 2, 0, 0, 0, 2}));
}

TEST_F(PrinterModelTest, FaultsOfThePrinterShowInItsRecordsAndItsPrintReply) {
    // A change to the settings with the status record and the print result it must lead to.
    struct Fault {
        const char* name;
        std::function<void(PrinterSettings&)> apply;
        Bytes status;
        PelikoResult print;
    };
    const Fault faults[] = {
        {"no film", [](PrinterSettings& s) { s.filmCount = 0; }, {2, 0, 0, 0, 12}, PelikoResult::NO_FILM_REMAINING},
        {"cover open", [](PrinterSettings& s) { s.coverOpen = true; }, {2, 10, 1, 0, 12}, PelikoResult::DOOR_OPEN},
        {"low battery", [](PrinterSettings& s) { s.batteryPercent = 5; }, {2, 10, 0, 0, 12},
         PelikoResult::BATTERY_SHORTAGE},
    };
    for (const Fault& fault : faults) {
        // A new printer for each fault, so that one does not hide behind another left over from
        // before.
        PrinterModel printer(PrinterSettings{}, clock_);
        fault.apply(printer.settings());
        EXPECT_EQ(payloadOf(printer.answer(request(SID::SUPPORT_FUNCTION_INFO, {2}))), fault.status) << fault.name;
        // No image was sent, yet the fault is reported and not NO_IMAGE_DATA, so faults take
        // precedence.
        EXPECT_EQ(resultOf(printer.answer(request(SID::PRINT_IMAGE))), fault.print) << fault.name;
    }
    printer_.settings().batteryPercent = 5;
    // The status record above does not show a low battery; this one does, with 0 and 5 where a
    // default printer has 3 and 80.
    EXPECT_EQ(payloadOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO, {1}))), (Bytes{1, 0, 5, 0, 0}))
        << "the battery level is too low to print";
}

TEST_F(PrinterModelTest, AnswersTheNextStatusRequestBusyOnceAndThenAsUsual) {
    printer_.busyOnce();
    // The battery record is answered as usual and does not use up the busy answer, which waits for
    // the status record.
    EXPECT_EQ(resultOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO, {1}))), PelikoResult::OK);
    EXPECT_EQ(resultOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO, {2}))), PelikoResult::NOW_PRINTING_ERROR);
    EXPECT_EQ(resultOf(printer_.answer(request(SID::SUPPORT_FUNCTION_INFO, {2}))), PelikoResult::OK);
    printer_.answerNextWith(SID::PRINT_IMAGE_DOWNLOAD, std::nullopt, PelikoResult::OTHER_PRINT_ERROR);
    printer_.answer(announce(171));
    // The announcement before it passes unharmed, since the prepared result is tied to the data
    // packet's command.
    EXPECT_EQ(resultOf(printer_.answer(packet(0, Bytes(171)))), PelikoResult::OTHER_PRINT_ERROR);
}

TEST_F(PrinterModelTest, AnswersTheDataPacketOfItsSequenceNumberWithTheResultAndDoesNotTakeIt) {
    // Tied to sequence number 1, so packet 0 goes through and the refusal meets the second packet.
    printer_.answerPacketWith(1, PelikoResult::NOW_PRINTING_ERROR);
    printer_.answer(announce(400));
    EXPECT_EQ(resultOf(printer_.answer(packet(0, Bytes(171, 1)))), PelikoResult::OK);
    EXPECT_EQ(resultOf(printer_.answer(packet(1, Bytes(171, 2)))), PelikoResult::NOW_PRINTING_ERROR);
    // The same packet sent again is accepted, and packet 2 after it, so the refusal did not move
    // the numbering on.
    EXPECT_EQ(resultOf(printer_.answer(packet(1, Bytes(171, 2)))), PelikoResult::OK) << "once";
    EXPECT_EQ(resultOf(printer_.answer(packet(2, Bytes(171, 3)))), PelikoResult::OK);
    EXPECT_EQ(resultOf(printer_.answer(request(SID::PRINT_IMAGE_DOWNLOAD_END))), PelikoResult::OK);
    Bytes image(400, 3);
    // The fills overlap and must run in this order: 400 threes, the first 342 turned to twos, then
    // the first 171 to ones. That leaves 171, 171 and 58 bytes, the shares of the three packets.
    std::fill_n(image.begin(), 342, 2);
    std::fill_n(image.begin(), 171, 1);
    ASSERT_EQ(printer_.receivedImages().size(), 1u);
    EXPECT_EQ(printer_.receivedImages()[0], image) << "the refused packet was not taken";
}

} // namespace
} // namespace peliko::simulator
