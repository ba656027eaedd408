/*
 * Wraps the TurboJPEG C interface so that handles and buffers are released on every path. Decoding
 * reads the header first, checks the size against the raster bounds, and only then allocates
 * pixels and fills them. Each call creates its own handle, so calls share no codec state.
 */
#include "JpegCodec.h"

#include "RasterBounds.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace peliko::JpegCodec {
namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

struct BufferFreer {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

const unsigned char* input(const QByteArray& bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}
unsigned long inputSize(const QByteArray& bytes) { return static_cast<unsigned long>(bytes.size()); }

// The two layouts must match byte for byte, since the decoder writes straight into the image's
// rows; any other format is refused.
std::optional<TJPF> pixelFormatOf(QImage::Format format) {
    switch (format) {
    case QImage::Format_RGBX8888:
        return TJPF_RGBX;
    case QImage::Format_BGR888:
        return TJPF_BGR;
    default:
        return std::nullopt;
    }
}

} // namespace

// Rounded, not truncated: 0.29 * 100.0 is slightly below 29 in binary and would otherwise give 28.
// A factor of 0.0 is raised to 1, the lowest quality the encoder takes.
int qualityOf(double compressionFactor) {
    return static_cast<int>(std::clamp(std::lround(compressionFactor * 100.0), 1L, 100L));
}

std::optional<QByteArray> encode(const Image& image, int quality) {
    if (image.isNull()) {
        return std::nullopt;
    }
    const Handle handle(tjInitCompress());
    if (!handle) {
        return std::nullopt;
    }
    // Left null so that the library allocates the output itself, which is why tjFree has to
    // release it.
    unsigned char* output = nullptr;
    unsigned long size = 0;
    // The fourth byte is skipped, so a premultiplied pixel is encoded as if over black:
    // half-transparent red (128, 0, 0, 128) becomes (128, 0, 0).
    const int status =
        tjCompress2(handle.get(), image.constBits(), image.width(), static_cast<int>(image.bytesPerRow()),
                    image.height(), TJPF_RGBX, &output, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
    // Owned before the status is checked, so a buffer left by a failed call is freed as well.
    const std::unique_ptr<unsigned char, BufferFreer> owned(output);
    if (status != 0) {
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char*>(output), static_cast<qsizetype>(size));
}

// The casts matter where char is signed: 0xFF would then read as -1 and never match.
bool isJpeg(const QByteArray& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

std::optional<QSize> pictureSize(const QByteArray& bytes) {
    const Handle handle(tjInitDecompress());
    if (!handle || bytes.isEmpty()) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), input(bytes), inputSize(bytes), &width, &height, &subsampling,
                            &colorspace) != 0 ||
        !fitsRasterBounds(width, height)) {
        return std::nullopt;
    }
    return QSize(width, height);
}

bool decodeInto(const QByteArray& bytes, QImage& pixels) {
    const auto format = pixelFormatOf(pixels.format());
    const Handle handle(tjInitDecompress());
    // An empty pictureSize compares unequal to any size, so an unreadable header or a picture
    // beyond the bounds fails here too.
    if (!format || !handle || bytes.isEmpty() || pictureSize(bytes) != pixels.size()) {
        return false;
    }
    // A warning (such as data that ends early) still leaves a picture, as
    // other decoders show it; only an error refuses the bytes.
    return tjDecompress2(handle.get(), input(bytes), inputSize(bytes), pixels.bits(), pixels.width(),
                         static_cast<int>(pixels.bytesPerLine()), pixels.height(), *format, 0) == 0 ||
           tjGetErrorCode(handle.get()) == TJERR_WARNING;
}

std::optional<Image> decode(const QByteArray& bytes) {
    const auto size = pictureSize(bytes);
    if (!size) {
        return std::nullopt;
    }
    QImage pixels(*size, QImage::Format_RGBX8888);
    if (pixels.isNull() || !decodeInto(bytes, pixels)) {
        return std::nullopt;
    }
    return Image(pixels);
}

} // namespace peliko::JpegCodec
