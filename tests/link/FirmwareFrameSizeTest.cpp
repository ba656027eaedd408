/*
 * Lets a simulated printer or camera ask for a frame size of 0 or 65525 and checks that the update
 * stops right after the announce. The model number decides which kind of device is simulated, and
 * with it the form of the image that is sent.
 */
#include "tests/link/FirmwareDialogue.h"
#include "tests/link/IntelHexRecords.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const Bytes kShortImage = test::countingBytes(64, 1);
// Holds the same 64 bytes as a data record. The raw image has to be defined above it, as objects
// at namespace scope are initialized in the order of the file.
const std::string kHexImage = hexFile({dataRecord(0x0000, kShortImage), kEndOfFile});

struct FrameSizeCase {
    std::string description;
    std::string model;
    std::uint32_t frameSize;
};

void PrintTo(const FrameSizeCase& c, std::ostream* out) { *out << c.description; }

class FirmwareFrameSizeTest : public test::PrinterServiceFixture, public testing::WithParamInterface<FrameSizeCase> {};

// A frame size the device should never ask for would cut the image into
// empty or overlong packets: the update ends before the first one.
TEST_P(FirmwareFrameSizeTest, AFrameSizeOutOfRangeEndsTheUpdateAfterTheAnnounce) {
    settings().modelNumber = GetParam().model;
    printer_.model().firmware().frameSize = GetParam().frameSize;
    connectAndFetch();
    const bool isCamera = settings().isCamera();
    // A camera takes the raw bytes, a printer the Intel HEX text, so that the frame size is left
    // as the only thing wrong.
    service_.sendFirmwareUpdateData(isCamera ? ByteView(kShortImage) : bytesOf(kHexImage));
    scheduler_.advance(60s);
    const Lines lines = test::firmwareLines(take());
    // The error directly follows the accepted announce, which leaves no place for a packet between
    // them.
    EXPECT_THAT(test::lastLines(lines, 2),
                testing::ElementsAre("1100 ms <- FIRMWARE_DOWNLOAD_START OK",
                                     "1100 ms taskError (1005, F3, E0001) FIRMWARE_TRANSFER"));
    EXPECT_EQ(service_.task(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FirmwareFrameSizeTest,
    testing::Values(FrameSizeCase{"printer none", "QZ731", 0}, FrameSizeCase{"printer too long", "QZ731", 65525},
                    FrameSizeCase{"camera none", "QZ158", 0}, FrameSizeCase{"camera too long", "QZ158", 65525}),
    [](const auto& info) { return test::testName(info.param.description); });

} // namespace
} // namespace peliko
