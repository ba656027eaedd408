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

} // namespace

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
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int status =
        tjCompress2(handle.get(), image.constBits(), image.width(), static_cast<int>(image.bytesPerRow()),
                    image.height(), TJPF_RGBX, &output, &size, TJSAMP_420, std::clamp(quality, 1, 100), 0);
    const std::unique_ptr<unsigned char, BufferFreer> owned(output);
    if (status != 0) {
        return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char*>(output), static_cast<qsizetype>(size));
}

std::optional<Image> decode(const QByteArray& bytes) {
    const Handle handle(tjInitDecompress());
    if (!handle || bytes.isEmpty()) {
        return std::nullopt;
    }
    const auto* input = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto inputSize = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(handle.get(), input, inputSize, &width, &height, &subsampling, &colorspace) != 0 ||
        !fitsRasterBounds(width, height)) {
        return std::nullopt;
    }
    QImage pixels(width, height, QImage::Format_RGBX8888);
    if (pixels.isNull()) {
        return std::nullopt;
    }
    // A warning (such as data that ends early) still leaves a picture, as
    // other decoders show it; only an error refuses the bytes.
    if (tjDecompress2(handle.get(), input, inputSize, pixels.bits(), width, static_cast<int>(pixels.bytesPerLine()),
                      height, TJPF_RGBX, 0) != 0 &&
        tjGetErrorCode(handle.get()) != TJERR_WARNING) {
        return std::nullopt;
    }
    return Image(pixels);
}

} // namespace peliko::JpegCodec
