/*
 * A ready-made JPEG is handed to the service as plain bytes, and the simulated printer must
 * receive those same bytes. A test first sets the printer's settings, then lets ready() connect
 * and fetch them, then sends and moves the virtual clock on. What is compared afterwards is the
 * list of frames since the fetch, the dialogue lines and the images the printer holds. The
 * head-light tests take the common frame list from transferFrames() and insert the extra frames
 * they expect.
 */
#include "tests/link/PrintImageFixture.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/SampleImages.h"
#include "tests/support/TestNames.h"

#include <QBuffer>
#include <QDate>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using test::linesWith;
using test::refusal;
using test::transferFrames;
using testing::ElementsAre;
using Intensities = std::array<std::uint16_t, 3>;

// Packet counts are worked out with this size, so it must equal the frame size the simulated
// printer announces; no test here sets another one.
constexpr std::uint32_t kFrameSize = 171;
const std::string kNotSupported = "(1006, F3, E0001)";

// A camera's own JPEG, small enough for a few packets.
Bytes cameraJpeg() {
    // The buffer writes into `bytes` through the pointer, so `bytes` has to be declared first and
    // outlive it.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    samples::photograph(120, 80).save(&buffer, "JPEG", 85);
    return Bytes(bytes.begin(), bytes.end());
}

// Rounds up, as the last packet may be partly filled: 171 bytes make 1 packet, 172 make 2, and no
// bytes make 0.
std::size_t packetsOf(const Bytes& data) { return (data.size() + kFrameSize - 1) / kFrameSize; }

class PrintImageDataTest : public test::PrintImageFixture {
protected:
    void printData(const Bytes& data) {
        service_.sendPrintImageData(data, PICTURE_OPTION::PICINF_PICOP_NONE);
        // The call above only starts the exchange. The frames and replies follow as the virtual
        // clock moves, and without this step nothing could be checked.
        scheduler_.advance(1s);
    }
};

struct ModelCase {
    std::string model;
    std::uint8_t supportFunctionInfo;
    // "started", or the error thrown.
    std::string outcome;
};

// GoogleTest finds this by its name when it describes a failed case. The cast makes the byte print
// as a number; a std::uint8_t would print as a character.
void PrintTo(const ModelCase& c, std::ostream* out) {
    *out << c.model << ", capabilities " << int(c.supportFunctionInfo);
}

class PrintImageDataModelTest : public PrintImageDataTest, public testing::WithParamInterface<ModelCase> {};

TEST_P(PrintImageDataModelTest, PrintsTheBytesAsTheyAreOnlyOnAPrinterThatTakesThem) {
    const ModelCase& c = GetParam();
    // The settings are fetched by ready(), so they have to be in place before it runs.
    settings().modelNumber = c.model;
    // A firmware whose print head takes no correction: those steps have their own table.
    settings().firmwareRevision = "0102";
    settings().supportFunctionInfo = c.supportFunctionInfo;
    ready();
    const Bytes jpeg = cameraJpeg();

    // For a call that throws nothing refusal() gives "started", so a single comparison covers both
    // the accepted and the refused cases.
    EXPECT_EQ(refusal([&] { service_.sendPrintImageData(jpeg, PICTURE_OPTION::PICINF_PICOP_NONE); }), c.outcome);
    scheduler_.advance(1s);

    // A refusal has to come before the first frame and leave no task behind. There is no image to
    // look at then, so the case ends here.
    if (c.outcome != "started") {
        EXPECT_THAT(frameNamesSinceFetch(), testing::IsEmpty());
        EXPECT_EQ(service_.task(), nullptr);
        return;
    }
    EXPECT_EQ(frameNamesSinceFetch(), transferFrames(packetsOf(jpeg)));
    // Frame 5 is PRINT_IMAGE_DOWNLOAD_START in the order of transferFrames(), and its length field
    // is the four bytes from offset 10.
    EXPECT_EQ(getUInt32(framesSinceFetch()[5], 10), jpeg.size()) << "the announced length";
    ASSERT_EQ(printer_.model().receivedImages().size(), 1u);
    EXPECT_EQ(printer_.model().receivedImages().front(), jpeg);
    EXPECT_THAT(linesWith(take(), "didEnd IMAGE_TRANSFER"), testing::SizeIs(1));
}

// The capability byte has bit 0 set in each case that starts: 0x01 and 0x05 have it, 0x04 and 0x00
// do not. The model counts as well, since QZ732 is refused with 0x01 while QZ731 starts with it.
INSTANTIATE_TEST_SUITE_P(Models, PrintImageDataModelTest,
                         testing::Values(ModelCase{"WN3", 0x01, "started"}, ModelCase{"XR-9", 0x01, "started"},
                                         ModelCase{"QZ731", 0x01, "started"}, ModelCase{"QZ158", 0x05, "started"},
                                         ModelCase{"QZ732", 0x01, kNotSupported},
                                         ModelCase{"QZ731", 0x04, kNotSupported},
                                         ModelCase{"XR-9", 0x00, kNotSupported}),
                         [](const auto& info) {
                             // The model alone would name QZ731 and XR-9 twice, and GoogleTest
                             // does not accept two cases of one name in a suite.
                             return test::testName(info.param.model + "_" +
                                                   std::to_string(info.param.supportFunctionInfo));
                         });

// Without ready() there is no connection, so the call itself throws and no clock step is needed.
TEST_F(PrintImageDataTest, WithoutAPrinterNothingStarts) {
    EXPECT_EQ(refusal([&] { service_.sendPrintImageData(cameraJpeg(), PICTURE_OPTION::PICINF_PICOP_NONE); }),
              "(1010, F3, E0001)");
    EXPECT_EQ(service_.task(), nullptr);
}

struct HeadLightCase {
    std::string description;
    std::string model;
    std::string firmwareRevision;
    std::uint8_t headType;
    std::uint8_t headDateFlag;
    // The head-light frames right after the second printer status.
    Lines headLightFrames;
    // The intensities the printer holds at the end. They equal kFactory wherever no settings frame
    // is expected.
    Intensities stored;
};

void PrintTo(const HeadLightCase& c, std::ostream* out) { *out << c.description; }

class HeadLightTest : public PrintImageDataTest, public testing::WithParamInterface<HeadLightCase> {};

// The factory intensities of a head made a year ago, and what a year of ageing makes of them.
constexpr Intensities kFactory{40, 40, 40};
constexpr Intensities kAfterAYear{46, 43, 46};

TEST_P(HeadLightTest, AnAgeingHeadOfTheCorrectedModelGetsItsIntensitiesBeforeTheImage) {
    const HeadLightCase& c = GetParam();
    settings().modelNumber = c.model;
    settings().firmwareRevision = c.firmwareRevision;
    settings().headType = c.headType;
    settings().headDateFlag = c.headDateFlag;
    // Counted back from today, so the head is a year old whenever the test runs. Only the year and
    // month are passed on, so the day does not matter.
    const QDate made = QDate::currentDate().addYears(-1);
    settings().headYear = static_cast<std::uint16_t>(made.year());
    settings().headMonth = static_cast<std::uint8_t>(made.month());
    settings().headIntensities = kFactory;
    ready();
    const Bytes jpeg = cameraJpeg();

    printData(jpeg);

    Lines expected = transferFrames(packetsOf(jpeg));
    // The first five frames end with the second printer status, so inserting at 5 puts the
    // head-light frames just before PRINT_IMAGE_DOWNLOAD_START. An empty list leaves the plain
    // transfer.
    expected.insert(expected.begin() + 5, c.headLightFrames.begin(), c.headLightFrames.end());
    EXPECT_EQ(frameNamesSinceFetch(), expected);
    EXPECT_EQ(settings().headIntensities, c.stored);
    ASSERT_EQ(printer_.model().receivedImages().size(), 1u);
    EXPECT_EQ(printer_.model().receivedImages().front(), jpeg);
}

// The cases go from no head-light frame to both. QZ158, and XR-9 with firmware 0102, ask nothing.
// From 0103 on XR-9 asks for the head's information, and sends settings only with date flag 1 and
// head type 0. "V1.10" shows that a revision written in another form also counts as later than
// 0102.
INSTANTIATE_TEST_SUITE_P(
    Printers, HeadLightTest,
    testing::Values(
        HeadLightCase{"another model", "QZ158", "0104", 0, 1, {}, kFactory},
        HeadLightCase{"firmware 0102", "XR-9", "0102", 0, 1, {}, kFactory},
        HeadLightCase{"firmware 0103",
                      "XR-9",
                      "0103",
                      0,
                      1,
                      {"PRINTER_HEAD_LIGHT_CORRECT_INFO", "PRINTER_HEAD_LIGHT_CORRECT_SETTINGS"},
                      kAfterAYear},
        HeadLightCase{"firmware V1.10", "XR-9", "V1.10", 0, 1,
                      {"PRINTER_HEAD_LIGHT_CORRECT_INFO", "PRINTER_HEAD_LIGHT_CORRECT_SETTINGS"}, kAfterAYear},
        HeadLightCase{"no printing date", "XR-9", "0103", 0, 0, {"PRINTER_HEAD_LIGHT_CORRECT_INFO"}, kFactory},
        HeadLightCase{"another head", "XR-9", "0103", 1, 1, {"PRINTER_HEAD_LIGHT_CORRECT_INFO"}, kFactory}),
    [](const auto& info) { return test::testName(info.param.description); });

struct HeadLightFailureCase {
    SID failing;
    std::string lastFrame;
};

void PrintTo(const HeadLightFailureCase& c, std::ostream* out) { *out << c.lastFrame; }

class HeadLightFailureTest : public PrintImageDataTest, public testing::WithParamInterface<HeadLightFailureCase> {};

TEST_P(HeadLightFailureTest, AFailedReplyClosesTheTaskWithItsError) {
    settings().modelNumber = "XR-9";
    settings().firmwareRevision = "0103";
    ready();
    // The failure is armed after ready() and waits for the next request of that command. The head
    // settings keep the fixture's defaults, which must lead to the settings frame for the second
    // case to meet its failure.
    printer_.model().answerNextWith(GetParam().failing, std::nullopt, PelikoResult::PARAMETER_ERROR);

    printData(cameraJpeg());

    EXPECT_EQ(frameNamesSinceFetch().back(), GetParam().lastFrame) << "nothing sent after it";
    const Lines lines = take();
    // The printer's PARAMETER_ERROR appears as 81 in the middle of the error. The line's time is
    // that of the send, so the failure is reported at once and not after a wait.
    EXPECT_THAT(linesWith(lines, "taskError"), ElementsAre("1100 ms taskError (1100, 81, E0001) IMAGE_TRANSFER"));
    EXPECT_THAT(linesWith(lines, "didEnd IMAGE_TRANSFER"), testing::IsEmpty());
    EXPECT_EQ(service_.task(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HeadLightFailureTest,
    testing::Values(HeadLightFailureCase{SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, "PRINTER_HEAD_LIGHT_CORRECT_INFO"},
                    HeadLightFailureCase{SID::PRINTER_HEAD_LIGHT_CORRECT_SETTINGS,
                                         "PRINTER_HEAD_LIGHT_CORRECT_SETTINGS"}),
    [](const auto& info) { return test::testName(info.param.lastFrame); });

} // namespace
} // namespace peliko
