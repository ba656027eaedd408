/*
 * Checks how PelikoImageData cuts a byte buffer or an image into numbered download frames. A write
 * length, or later a frame size, fixes the chunk length; nextPacket() then walks the buffer while
 * progress() and currentIndex() follow it. The expected frames come from literal bytes or from
 * dataFrame(), which builds them independently of the class, so a change in the wire format shows
 * up here. The image cases compare the buffer with the size-limited JPEG and put it together again
 * from the frames. A frame size has to be changed before packets are taken for the sizes expected
 * here to hold.
 */
#include "link/Printing/PelikoImageData.h"

#include "core/PelikoError.h"
#include "core/RequestError.h"
#include "imaging/JpegCodec.h"
#include "imaging/SizeLimitedJpeg.h"
#include "protocol/PelikoDeviceInfo.h"
#include "tests/imaging/LogCapture.h"
#include "tests/support/ByteViews.h"
#include "tests/support/SampleImages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace peliko {
namespace {

using testing::HasSubstr;

// Thrown by the constructor when there is nothing to send: no bytes, an empty image, or no JPEG
// under the limit.
const auto kInvalidImage = testing::ThrowsMessage<RequestError>(testing::StrEq("Invalid image"));

// With 11 bytes of framing in each packet this leaves 171 bytes of data, the chunk size expected
// wherever no frame size is set.
constexpr std::int64_t kWriteLength = 182;
// The constructor and changeFrameSize() refuse a length out of range with this same error.
const auto kInvalidSize = testing::Throws<PelikoError>(testing::Eq(
    PelikoError(PelikoErrorCode::INVALID_RESPONSE, PelikoResult::UNKNOWN, supplementaryErrorrResult::UNKNOWN)));

// 1, 2, 3, ... wrapping after 255, so that every chunk's place in the buffer shows.
Bytes counting(std::size_t size) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

// Only the model number is filled in, since the choice between padding and not padding is made to
// depend on it alone.
std::unique_ptr<PelikoDeviceInfo> device(const std::string& model) {
    auto info = std::make_unique<PelikoDeviceInfo>();
    info->modelNumber = model;
    return info;
}

// A data frame written out field by field: "Ab", length, mode, type, index, chunk, checksum.
Bytes dataFrame(const SID& sid, std::uint32_t index, ByteView chunk) {
    Bytes frame{0x41, 0x62};
    // The length counts the whole frame: 2 + 2 + 1 + 1 + 4 bytes before the chunk and 1 checksum
    // after it make 11, so a chunk of 5 bytes gives 0x0010.
    appendUInt16(frame, static_cast<std::uint16_t>(chunk.size() + 11));
    frame.insert(frame.end(), {sid.modeMode, sid.typeCode});
    appendUInt32(frame, index);
    frame.insert(frame.end(), chunk.begin(), chunk.end());
    const unsigned sum = std::accumulate(frame.begin(), frame.end(), 0u);
    // The ones' complement makes the whole frame sum to 0xFF modulo 256. For the chunk 1 to 5 at
    // index 0 the bytes before it sum to 0xC4 and the chunk adds 0x0F, which gives 0xD3 and the
    // checksum 0x2C.
    frame.push_back(static_cast<std::uint8_t>(~sum & 0xFF));
    return frame;
}

// Every packet up to the first one without a chunk.
std::vector<ImageRequest> allPackets(PelikoImageData& packets) {
    std::vector<ImageRequest> result;
    // The empty chunk that ends the loop costs one more nextPacket(), so afterwards the index
    // stands one past the last data packet and the same object cannot be walked again.
    for (auto packet = packets.nextPacket(); !packet.imgData().empty(); packet = packets.nextPacket()) {
        result.push_back(packet);
    }
    return result;
}

TEST(PelikoImageData, CutsNumberedFramesOfTheChunkAndElevenBytes) {
    // A write length of 16 less 11 leaves 5 bytes a packet, so 12 bytes are cut into 5, 5 and 2.
    // The last frame is not filled up and carries the length 0x0D, which is 13.
    PelikoImageData print(counting(12), SID::PRINT_IMAGE_DOWNLOAD, 16);
    EXPECT_EQ(print.packetLength(), 5);
    EXPECT_EQ(print.iterationCount(), 3);
    const std::vector<Bytes> frames{
        {0x41, 0x62, 0x00, 0x10, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x2C},
        {0x41, 0x62, 0x00, 0x10, 0x10, 0x01, 0x00, 0x00, 0x00, 0x01, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x12},
        {0x41, 0x62, 0x00, 0x0D, 0x10, 0x01, 0x00, 0x00, 0x00, 0x02, 0x0B, 0x0C, 0x25},
    };
    for (std::uint32_t index = 0; index < frames.size(); ++index) {
        auto packet = print.nextPacket();
        EXPECT_EQ(packet.sequenceNumber(), index);
        EXPECT_EQ(packet.frameLength(), frames[index].size());
        // The chunk lies between the ten bytes of header and the one byte of checksum.
        EXPECT_EQ(test::bytesOf(packet.imgData()), Bytes(frames[index].begin() + 10, frames[index].end() - 1));
        EXPECT_EQ(packet.build(), frames[index]) << index;
    }

    // The other SID changes just the mode byte from 0x10 to 0x20, so the checksum falls by the
    // same 0x10, from 0x2C to 0x1C.
    PelikoImageData firmware(counting(12), SID::FIRMWARE_DOWNLOAD, 16);
    EXPECT_EQ(firmware.nextPacket().build(),
              (Bytes{0x41, 0x62, 0x00, 0x10, 0x20, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x1C}));
}

// One buffer size with the way it should be cut. Without a frame size the chunks follow from
// kWriteLength, and the model then plays no part.
struct CuttingCase {
    const char* name;
    std::size_t size;
    // The printer's frame size, when it sent one, and the connected device's model.
    std::optional<std::uint32_t> frameSize;
    // No value means that there is no device record at all, while an empty string is a record
    // whose model has not been read; the two are cut differently.
    std::optional<std::string> model;
    // The buffer's size after zeros were added, equal to size where no padding is expected.
    std::size_t paddedSize;
    // The chunk lengths in sending order; they have to add up to paddedSize.
    std::vector<std::size_t> chunks;
};

void PrintTo(const CuttingCase& cutting, std::ostream* out) { *out << cutting.name; }

class PelikoImageDataCutting : public testing::TestWithParam<CuttingCase> {};

TEST_P(PelikoImageDataCutting, PadsOnlyForAKnownModelOtherThanWN3) {
    const auto& cutting = GetParam();
    const Bytes original = counting(cutting.size);
    PelikoImageData packets(original, SID::PRINT_IMAGE_DOWNLOAD, kWriteLength);
    if (cutting.frameSize) {
        // Without a model a null record is passed. The record lives to the end of this block,
        // before the packets are taken.
        const auto info = cutting.model ? device(*cutting.model) : nullptr;
        packets.changeFrameSize(*cutting.frameSize, info.get());
    }
    EXPECT_EQ(packets.array().size(), cutting.paddedSize);
    // The byte count stays that of the original data; the padding is not part of it.
    EXPECT_EQ(packets.byteCount(), cutting.size);
    EXPECT_EQ(packets.iterationCount(), static_cast<std::int64_t>(cutting.chunks.size()));

    Bytes expected = original;
    expected.resize(cutting.paddedSize, 0);
    std::size_t offset = 0;
    const auto sent = allPackets(packets);
    // The loop below indexes the expected chunks by packet number, so a differing count has to
    // stop the test here.
    ASSERT_EQ(sent.size(), cutting.chunks.size());
    for (std::uint32_t index = 0; index < sent.size(); ++index) {
        const ByteView chunk = ByteView(expected).subspan(offset, cutting.chunks[index]);
        auto packet = sent[index];
        EXPECT_EQ(test::bytesOf(packet.imgData()), test::bytesOf(chunk)) << index;
        EXPECT_EQ(packet.build(), dataFrame(SID::PRINT_IMAGE_DOWNLOAD, index, chunk)) << index;
        offset += chunk.size();
    }
    // The chunks together cover the buffer with its padding, with no byte left over.
    EXPECT_EQ(offset, cutting.paddedSize);
}

// 1000 bytes in frames of 490 leave 20 over, so padding fills a third frame: 3 x 490 = 1470. WN3
// and a missing record keep the short last chunk of 20, but an empty model counts as a model other
// than WN3 and is padded. 980 is already 2 x 490 and gains nothing.
INSTANTIATE_TEST_SUITE_P(
    PrintImage, PelikoImageDataCutting,
    testing::Values(
        CuttingCase{"WriteLengthOnly", 1000, std::nullopt, std::nullopt, 1000, {171, 171, 171, 171, 171, 145}},
        CuttingCase{"PaddedToFrames", 1000, 490, "QZ731", 1470, {490, 490, 490}},
        CuttingCase{"WN3Unpadded", 1000, 490, "WN3", 1000, {490, 490, 20}},
        CuttingCase{"NoDeviceRecordUnpadded", 1000, 490, std::nullopt, 1000, {490, 490, 20}},
        CuttingCase{"ModelNotYetReadPadded", 1000, 490, "", 1470, {490, 490, 490}},
        CuttingCase{"AlreadyWholeFrames", 980, 490, "QZ731", 980, {490, 490}},
        CuttingCase{"Frame171", 1000, 171, "QZ731", 1026, {171, 171, 171, 171, 171, 171}},
        CuttingCase{"Frame990", 1000, 990, "QZ731", 1980, {990, 990}},
        CuttingCase{"Frame990WN3", 1000, 990, "WN3", 1000, {990, 10}},
        CuttingCase{"LargestFrame", 65'525, 65'524, "WN3", 65'525, {65'524, 1}},
        CuttingCase{"SmallestFrame", 3, 1, "QZ731", 3, {1, 1, 1}}),
    [](const testing::TestParamInfo<CuttingCase>& info) { return std::string(info.param.name); });

TEST(PelikoImageData, ProgressIsTheShareOfPacketsBeforeTheLatestInSinglePrecision) {
    PelikoImageData packets(counting(1000), SID::PRINT_IMAGE_DOWNLOAD, kWriteLength);
    EXPECT_EQ(packets.progress(), 0.0f);
    // n / count first, then times 100, each in float: not the float of n x 100 / count.
    const std::vector<float> expected{0.0f, 16.666667938232422f, 33.333335876464844f, 50.0f, 66.66667175292969f,
                                      83.33332824707031f};
    // 1000 bytes at 171 a packet make six packets. The latest packet is not counted as done, so
    // the first leaves the progress at 0 and the sixth gives 5 / 6, not 100.
    for (const float progress : expected) {
        packets.nextPacket();
        EXPECT_EQ(packets.progress(), progress);
    }

    // A write length of 12 leaves one byte a packet, so three bytes make three packets and the
    // last one shows 2 / 3.
    PelikoImageData three(counting(3), SID::PRINT_IMAGE_DOWNLOAD, 12);
    three.nextPacket();
    three.nextPacket();
    three.nextPacket();
    EXPECT_EQ(three.progress(), 66.66667175292969f);
}

TEST(PelikoImageData, PastTheLastPacketComesABareRequest) {
    // 300 bytes are cut into 171 and 129, so the second packet is the last with data.
    const Bytes data = counting(300);
    PelikoImageData packets(data, SID::PRINT_IMAGE_DOWNLOAD, kWriteLength);
    packets.nextPacket();
    const auto last = packets.nextPacket();
    EXPECT_EQ(last.sequenceNumber(), 1u);
    EXPECT_EQ(test::bytesOf(last.imgData()), Bytes(data.begin() + 171, data.end()));
    EXPECT_EQ(packets.progress(), 50.0f);

    // Calls past the end do not fail: the index goes on counting, but the request has neither a
    // sequence number nor data and its frame length is 0.
    for (const std::int64_t index : {2, 3}) {
        const auto bare = packets.nextPacket();
        EXPECT_EQ(packets.currentIndex(), index);
        EXPECT_EQ(bare.sid(), SID::PRINT_IMAGE_DOWNLOAD);
        EXPECT_TRUE(bare.imgData().empty());
        EXPECT_FALSE(bare.sequenceNumber());
        EXPECT_TRUE(bare.data.empty());
        EXPECT_EQ(bare.frameLength(), 0);
    }
    EXPECT_EQ(packets.array(), data);
}

TEST(PelikoImageData, FrameSizeMustFitTheLengthField) {
    // The frame's length field has 16 bits and includes the 11 bytes of framing, so the largest
    // chunk is 65,535 - 11 = 65,524 and the smallest is 1.
    const std::pair<std::int64_t, bool> cases[] = {
        {0, false}, {1, true}, {65'524, true}, {65'525, false}, {70'000, false},
    };
    for (const auto& [frameSize, valid] : cases) {
        EXPECT_EQ(PelikoImageData::isValidFrameSize(frameSize), valid) << frameSize;
        // Both checks are one rule seen from either side of the framing: frame size 1 is write
        // length 12, and frame size 0 is write length 11.
        EXPECT_EQ(PelikoImageData::isValidWriteLength(frameSize + 11), valid) << frameSize;

        // Each size gets new packets, so a size accepted earlier cannot hide what a refused one
        // does.
        PelikoImageData packets(counting(1000), SID::PRINT_IMAGE_DOWNLOAD, kWriteLength);
        const auto model = device("QZ731");
        if (valid) {
            EXPECT_NO_THROW(packets.changeFrameSize(static_cast<std::uint32_t>(frameSize), model.get()));
            EXPECT_EQ(packets.packetLength(), frameSize);
        } else {
            const auto size = static_cast<std::uint32_t>(frameSize);
            EXPECT_THAT([&] { packets.changeFrameSize(size, model.get()); }, kInvalidSize);
            // Nothing changed: still the write length's packets, unpadded.
            EXPECT_EQ(packets.packetLength(), 171);
            EXPECT_EQ(packets.iterationCount(), 6);
            EXPECT_EQ(packets.array().size(), 1000u);
        }
    }
}

TEST(PelikoImageData, WriteLengthMustLeaveRoomForData) {
    // 11 would leave no byte for data, and 65,536 would leave 65,525, one more than the length
    // field allows.
    for (const std::int64_t writeLength : {-1, 0, 11, 65'536}) {
        EXPECT_THAT([&] { PelikoImageData(counting(10), SID::PRINT_IMAGE_DOWNLOAD, writeLength); }, kInvalidSize);
    }
    EXPECT_EQ(PelikoImageData(counting(10), SID::PRINT_IMAGE_DOWNLOAD, 12).packetLength(), 1);
    EXPECT_EQ(PelikoImageData(counting(10), SID::PRINT_IMAGE_DOWNLOAD, 65'535).packetLength(), 65'524);
}

TEST(PelikoImageData, RefusesNoBytesAndImagesWithoutAJpegUnderTheLimit) {
    EXPECT_THAT([] { PelikoImageData(Bytes{}, SID::PRINT_IMAGE_DOWNLOAD, kWriteLength); }, kInvalidImage);
    EXPECT_THAT([] { PelikoImageData(Image(), SID::PRINT_IMAGE_DOWNLOAD, 203.0, true, kWriteLength); }, kInvalidImage);
    // No JPEG of this picture fits in 100 bytes.
    const Image picture(samples::photograph(64, 48));
    EXPECT_THAT([&] { PelikoImageData(picture, SID::PRINT_IMAGE_DOWNLOAD, 0.1, false, kWriteLength); }, kInvalidImage);
}

TEST(PelikoImageData, SendsTheSizeLimitedJpegAtTheFilmOfThePrinter) {
    const Image picture(samples::photograph(48, 32));
    // The limit counts units of 1024 bytes, so 1.5 is the 1536 used below.
    constexpr double kLimit = 1.5;
    // Encoded at 100 the picture is over the limit, so the test picture is one for which the limit
    // matters.
    ASSERT_GT(JpegCodec::encode(picture, 100)->size(), 1536);
    for (const bool isVexa : {true, false}) {
        // The expected JPEG comes straight from the resizing function, at 1260 x 840 when isVexa
        // is set and at 600 x 800 otherwise; the constructor has to choose the same film from the
        // flag.
        const auto jpeg = resizedTo(picture, kLimit, isVexa ? 1260 : 600, isVexa ? 840 : 800);
        ASSERT_TRUE(jpeg);
        // The capture starts after the expected JPEG was made, so the entries checked below come
        // from the constructor.
        LogCapture log;
        PelikoImageData packets(picture, SID::PRINT_IMAGE_DOWNLOAD, kLimit, isVexa, kWriteLength);
        EXPECT_EQ(packets.array(), Bytes(jpeg->begin(), jpeg->end()));
        EXPECT_EQ(packets.byteCount(), static_cast<std::size_t>(jpeg->size()));
        EXPECT_LE(packets.byteCount(), 1536u);
        EXPECT_THAT(log.entries(), HasSubstr(isVexa ? "requiredSize:(1260.0 * 840.0" : "requiredSize:(600.0 * 800.0"));
        EXPECT_THAT(log.entries(),
                    HasSubstr("Print_Image: Image size after compression = " + std::to_string(jpeg->size()) + "\n"));
    }
}

TEST(PelikoImageData, AJpegReassemblesFromItsFramesAtBothFrameSizes) {
    const Image picture(samples::photograph(96, 64));
    const auto model = device("QZ731");
    for (const std::uint32_t frameSize : {171u, 990u}) {
        PelikoImageData packets(picture, SID::PRINT_IMAGE_DOWNLOAD, 203.0, true, kWriteLength);
        // Copied before the frame size changes, because that call may append zeros to the array.
        const Bytes jpeg = packets.array();
        packets.changeFrameSize(frameSize, model.get());

        Bytes received;
        std::uint32_t index = 0;
        for (auto packet : allPackets(packets)) {
            const Bytes frame = packet.build();
            // Padding fills the last frame too, so no frame may be shorter than the others.
            ASSERT_EQ(frame.size(), frameSize + 11);
            EXPECT_EQ(frame, dataFrame(SID::PRINT_IMAGE_DOWNLOAD, index++, packet.imgData()));
            received.insert(received.end(), packet.imgData().begin(), packet.imgData().end());
        }
        EXPECT_EQ(received.size() % frameSize, 0u);
        // The JPEG comes first, untouched, and what follows is padding that byteCount() leaves
        // out.
        EXPECT_EQ(Bytes(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(jpeg.size())), jpeg);
        EXPECT_TRUE(std::all_of(received.begin() + static_cast<std::ptrdiff_t>(jpeg.size()), received.end(),
                                [](std::uint8_t byte) { return byte == 0; }));
        EXPECT_EQ(packets.byteCount(), jpeg.size());
    }
}

} // namespace
} // namespace peliko
