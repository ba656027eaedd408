/*
 * Brings pixels from any source into one four-byte layout, choosing the decoder by the leading
 * bytes alone.
 */
#include "Image.h"

#include "JpegCodec.h"

namespace peliko {

// An image already in the chosen format is shared rather than converted, so wrapping it copies no
// pixels.
Image::Image(const QImage& image)
    : image_(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888_Premultiplied
                                                           : QImage::Format_RGBX8888)) {}

std::optional<Image> Image::decode(const QByteArray& bytes) {
    if (JpegCodec::isJpeg(bytes)) {
        return JpegCodec::decode(bytes);
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        return std::nullopt;
    }
    return Image(image);
}

} // namespace peliko
