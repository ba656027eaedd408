#include "Image.h"

#include "JpegCodec.h"

namespace peliko {
namespace {

bool isJpeg(const QByteArray& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

} // namespace

Image::Image(const QImage& image)
    : image_(image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888_Premultiplied
                                                           : QImage::Format_RGBX8888)) {}

std::optional<Image> Image::decode(const QByteArray& bytes) {
    if (isJpeg(bytes)) {
        return JpegCodec::decode(bytes);
    }
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        return std::nullopt;
    }
    return Image(image);
}

} // namespace peliko
