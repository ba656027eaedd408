/*
 * Checks that JPEG decoding gives exactly the pixels of libjpeg's default decompression, both when
 * the decoder is called directly and when the rotate-and-crop geometry is handed a JPEG. Each
 * parameterised case compresses a sample picture with TurboJPEG, decodes the result through plain
 * libjpeg calls and takes that as the expected answer, without any tolerance. The remaining tests
 * cover the images and inputs the decoder refuses and the PNG form of the geometry's result.
 */
#include "imaging/ImageRotation/OpenCVWrapper.h"
#include "imaging/JpegCodec.h"
#include "tests/support/SampleImages.h"


#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include <jpeglib.h>

namespace peliko {
namespace {

constexpr int kBicubicTurn = 2;

// The picture decoded the way the colour decoding of the geometry always
// did it: libjpeg's decompressor with its defaults, B, G, R out.
class ReferenceDecoder {
public:
    static std::optional<QImage> decode(const QByteArray& bytes) {
        // Zeroed, so that the memory manager is null and jpeg_destroy_decompress does no harm if
        // the jump comes before jpeg_create_decompress has set one up.
        jpeg_decompress_struct info{};
        Failure failure{};
        info.err = jpeg_std_error(&failure.manager);
        // libjpeg's own error_exit ends the process, and a replacement must not return to the
        // library. Jumping back to the setjmp below turns a broken JPEG into an empty result.
        failure.manager.error_exit = [](j_common_ptr common) {
            std::longjmp(reinterpret_cast<Failure*>(common->err)->jump, 1);
        };
        QImage pixels;
        if (setjmp(failure.jump) != 0) {
            jpeg_destroy_decompress(&info);
            return std::nullopt;
        }
        jpeg_create_decompress(&info);
        // The decompressor reads straight from the caller's bytes, which must stay alive until it
        // has finished.
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        // Must stand between jpeg_read_header, which sets the default output colour space, and
        // jpeg_start_decompress, which acts on it. B, G, R is the byte order of Format_BGR888, so
        // rows need no conversion.
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        pixels = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                        QImage::Format_BGR888);
        while (info.output_scanline < info.output_height) {
            // The row is looked up anew for each line because QImage pads lines to a multiple of
            // four bytes: 17 pixels take 52 bytes, not 51.
            JSAMPROW row = pixels.scanLine(static_cast<int>(info.output_scanline));
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        return pixels;
    }

private:
    struct Failure {
        // Must stay the first member: error_exit receives a pointer to the manager and casts it to
        // the whole Failure to reach the jump buffer.
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };
};

struct JpegCase {
    std::string name;
    int width, height;
    int subsampling;
    bool progressive;
};

void PrintTo(const JpegCase& row, std::ostream* out) { *out << row.name; }

QByteArray encode(const JpegCase& c) {
    const QImage picture = samples::photograph(c.width, c.height);
    const std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitCompress(), tjDestroy);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int status = tjCompress2(handle.get(), picture.constBits(), c.width, static_cast<int>(picture.bytesPerLine()),
                                   c.height, TJPF_RGBX, &output, &size, c.subsampling, 85,
                                   c.progressive ? TJFLAG_PROGRESSIVE : 0);
    // Takes over the buffer TurboJPEG allocated, whatever the status, and frees it once the bytes
    // are copied into the QByteArray. A failed compression gives an empty array.
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(output, tjFree);
    return status == 0 ? QByteArray(reinterpret_cast<const char*>(output), static_cast<qsizetype>(size)) : QByteArray();
}

class JpegDecodingTest : public testing::TestWithParam<JpegCase> {};

TEST_P(JpegDecodingTest, SamePixelsAsLibjpegsDefaultDecoding) {
    const QByteArray jpeg = encode(GetParam());
    ASSERT_FALSE(jpeg.isEmpty());
    const auto expected = ReferenceDecoder::decode(jpeg);
    ASSERT_TRUE(expected);

    QImage bgr(expected->size(), QImage::Format_BGR888);
    ASSERT_TRUE(JpegCodec::decodeInto(jpeg, bgr));
    EXPECT_TRUE(bgr == *expected);

    const auto rgbx = JpegCodec::decode(jpeg);
    ASSERT_TRUE(rgbx);
    // Images of different formats do not compare equal, so the reference is first brought into the
    // layout that decode returns.
    EXPECT_TRUE(rgbx->toQImage() == expected->convertToFormat(QImage::Format_RGBX8888));
}

// The geometry decodes the JPEG to the same pixels: it fits the JPEG to the
// film exactly as it fits a lossless copy of the reference decoding.
TEST_P(JpegDecodingTest, TheGeometryWorksOnTheSamePixels) {
    const QByteArray jpeg = encode(GetParam());
    const auto expected = ReferenceDecoder::decode(jpeg);
    ASSERT_TRUE(expected);
    const auto fromJpeg = OpenCVWrapper::rotateAndCropImage(jpeg, kBicubicTurn, -0.5, 1260, 840);
    // Only the input's file format differs between the two calls, so unequal results point to the
    // JPEG decoding and not to the geometry.
    const auto fromPng = OpenCVWrapper::rotateAndCropImage(samples::png(*expected), kBicubicTurn, -0.5, 1260, 840);
    ASSERT_TRUE(fromJpeg);
    ASSERT_TRUE(fromPng);
    EXPECT_TRUE(fromJpeg->toQImage() == fromPng->toQImage());
}

// The odd sizes leave blocks partly filled. With 4:2:0 a coding unit covers 16 x 16 pixels, so 17
// x 9 needs a second column of units for a single pixel column, and its chroma planes are 9 x 5.
INSTANTIATE_TEST_SUITE_P(
    SizesAndModes, JpegDecodingTest,
    testing::Values(JpegCase{"OnePixel", 1, 1, TJSAMP_420, false},
                    JpegCase{"Odd17x9Baseline420", 17, 9, TJSAMP_420, false},
                    JpegCase{"Odd17x9Progressive420", 17, 9, TJSAMP_420, true},
                    JpegCase{"Photo333x217Baseline444", 333, 217, TJSAMP_444, false},
                    JpegCase{"Photo333x217Progressive422", 333, 217, TJSAMP_422, true},
                    JpegCase{"Photo333x217Grey", 333, 217, TJSAMP_GRAY, false},
                    JpegCase{"Film1260x840Baseline420", 1260, 840, TJSAMP_420, false},
                    JpegCase{"Film1260x840Progressive420", 1260, 840, TJSAMP_420, true},
                    JpegCase{"Page1890x1260Progressive444", 1890, 1260, TJSAMP_444, true}),
    [](const testing::TestParamInfo<JpegCase>& info) { return info.param.name; });

TEST(JpegDecodingTest, OnlyAnImageOfThePicturesSizeAndAKnownLayoutIsFilled) {
    const QByteArray jpeg = encode({"", 33, 21, TJSAMP_420, false});
    // One column too narrow; the next image has the right size and the same three bytes a pixel,
    // but red and blue change places.
    QImage wrongSize(32, 21, QImage::Format_BGR888);
    QImage wrongLayout(33, 21, QImage::Format_RGB888);
    EXPECT_FALSE(JpegCodec::decodeInto(jpeg, wrongSize));
    EXPECT_FALSE(JpegCodec::decodeInto(jpeg, wrongLayout));
    QImage noJpeg(33, 21, QImage::Format_BGR888);
    EXPECT_FALSE(JpegCodec::decodeInto(samples::png(samples::photograph(33, 21)), noJpeg));
    EXPECT_EQ(JpegCodec::pictureSize(jpeg), QSize(33, 21));
    EXPECT_FALSE(JpegCodec::pictureSize(QByteArray()));
}

// The PNG of the bytes form: 8-bit colour without alpha (colour
// type 2), holding the pixels of the image form.
TEST(RotateAndCropPngTest, EightBitColourPngOfTheImageFormsPixels) {
    const QByteArray jpeg = encode({"", 1500, 1100, TJSAMP_420, false});
    const auto encoded = OpenCVWrapper::rotateAndCropImageData(jpeg, kBicubicTurn, -0.5, 1260, 840);
    ASSERT_TRUE(encoded);
    // Makes the fixed offsets below readable: 8 signature bytes, 4 of length, the chunk type at
    // 12, width at 16, height at 20, then bit depth at 24 and colour type at 25.
    ASSERT_GT(encoded->size(), 26);
    EXPECT_TRUE(encoded->startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(encoded->mid(12, 4), "IHDR");
    EXPECT_EQ(static_cast<int>((*encoded)[24]), 8) << "bit depth";
    EXPECT_EQ(static_cast<int>((*encoded)[25]), 2) << "colour type";
    const auto direct = OpenCVWrapper::rotateAndCropImage(jpeg, kBicubicTurn, -0.5, 1260, 840);
    ASSERT_TRUE(direct);
    EXPECT_TRUE(QImage::fromData(*encoded).convertToFormat(QImage::Format_RGBX8888) == direct->toQImage());
}

} // namespace
} // namespace peliko
