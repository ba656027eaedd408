#pragma once

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <optional>

namespace peliko {

// The pipeline's image value: pixels of 4 bytes, red, green, blue and a fourth
// byte, rows bytesPerRow() apart. The fourth byte is padding in an opaque
// image and premultiplied alpha in one with transparency. Copies share their
// pixels until one of them writes.
class Image {
public:
    Image() = default;
    // Brings any QImage into the pipeline's layout.
    explicit Image(const QImage& image);

    // Decodes encoded bytes: JPEG with libjpeg-turbo (within the raster
    // bounds), other formats with Qt. Nothing when the bytes hold no image.
    static std::optional<Image> decode(const QByteArray& bytes);

    bool isNull() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    qsizetype bytesPerRow() const { return image_.bytesPerLine(); }
    const std::uint8_t* constBits() const { return image_.constBits(); }
    std::uint8_t* bits() { return image_.bits(); }

    const QImage& toQImage() const { return image_; }

private:
    QImage image_;
};

} // namespace peliko
