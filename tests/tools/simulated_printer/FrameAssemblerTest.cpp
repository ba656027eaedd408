/*
 * Feeds a FrameAssembler with writes cut at awkward places and checks the frames it hands back. A
 * take() returns the frames completed by that write and keeps an unfinished rest for the next one,
 * so the calls of a test build on each other. The cases cover a frame in pieces, several frames in
 * one write, bytes that cannot begin a frame, and a frame long enough to need both bytes of its
 * length field.
 */
#include "protocol/Request.h"
#include "tools/simulated_printer/FrameAssembler.h"

#include <gtest/gtest.h>

namespace peliko::simulator {
namespace {

// The length in bytes 2 and 3 counts the whole frame, here 7, and the last byte brings the sum to
// 0xFF in its low byte: 0x41 + 0x62 + 0x07 + 0x55 = 0xFF.
const Bytes kVersionsRequest{0x41, 0x62, 0x00, 0x07, 0x00, 0x00, 0x55};
const Bytes kPrinterInfo{0x41, 0x62, 0x00, 0x08, 0x00, 0x02, 0x02, 0x50};

Bytes operator+(Bytes left, const Bytes& right) {
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

TEST(FrameAssembler, JoinsAFrameWrittenInPieces) {
    FrameAssembler assembler;
    // The first cut falls inside the two start bytes, the second right after the length field.
    EXPECT_TRUE(assembler.take(Bytes{0x41}).empty());
    EXPECT_TRUE(assembler.take(Bytes{0x62, 0x00, 0x08}).empty());
    EXPECT_TRUE(assembler.hasPartialFrame());
    const auto frames = assembler.take(Bytes{0x00, 0x02, 0x02, 0x50});
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, kPrinterInfo);
    EXPECT_TRUE(frames[0].checksumValid);
    EXPECT_FALSE(assembler.hasPartialFrame());
}

TEST(FrameAssembler, SplitsAWriteThatHoldsMoreThanOneFrame) {
    FrameAssembler assembler;
    const auto frames = assembler.take(kVersionsRequest + kPrinterInfo + Bytes{0x41, 0x62});
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].bytes, kVersionsRequest);
    EXPECT_EQ(frames[1].bytes, kPrinterInfo);
    EXPECT_TRUE(assembler.hasPartialFrame());
}

TEST(FrameAssembler, MarksAWrongChecksumAndDropsWhatCannotBeginAFrame) {
    FrameAssembler assembler;
    Bytes damaged = kPrinterInfo;
    // Turns the last byte 0x50 into 0x51, so only the checksum is wrong while the length still
    // fits.
    damaged.back() ^= 0x01;
    // Noise, then a frame whose length field is too short to be one, then the damaged frame.
    const auto frames = assembler.take(Bytes{0x00, 0x41, 0x41} + Bytes{0x41, 0x62, 0x00, 0x03} + damaged);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, damaged);
    EXPECT_FALSE(frames[0].checksumValid);
    // Three bytes of noise and the four of the short frame; the damaged frame is handed over, not
    // dropped.
    EXPECT_EQ(assembler.droppedBytes(), 7u);
}

TEST(FrameAssembler, KeepsTheLengthFieldOfALongDataPacket) {
    Request packet(SID::PRINT_IMAGE_DOWNLOAD);
    // Besides the 300 image bytes the frame has 2 start, 2 length, 2 command, 4 sequence and 1
    // checksum bytes, 311 or 0x0137 in all.
    packet.setFrameLength(11 + 300);
    packet.data = {0, 0, 0, 7};
    packet.data.resize(4 + 300, 0xAB);
    const Bytes frame = packet.build();
    FrameAssembler assembler;
    std::vector<FrameAssembler::Frame> frames;
    // Pieces of 20 bytes: fifteen full ones and a last one of 11, which completes the frame.
    for (std::size_t offset = 0; offset < frame.size(); offset += 20) {
        const auto end = std::min(frame.size(), offset + 20);
        for (auto& done : assembler.take(ByteView(frame).subspan(offset, end - offset))) {
            frames.push_back(done);
        }
    }
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes, frame);
    EXPECT_TRUE(frames[0].checksumValid);
}

} // namespace
} // namespace peliko::simulator
