#pragma once

#include "Image.h"

#include <QByteArray>

#include <optional>

namespace peliko {

// One JPEG encoding at a compression factor, 1.0 the best quality. The
// size-limited search calls it from several threads at once.
class JpegEncoder {
public:
    virtual ~JpegEncoder() = default;

    // Nothing when the encoding fails.
    virtual std::optional<QByteArray> encode(double compressionQuality) const = 0;
};

// An image's JPEG, at the encoder quality the factor maps to.
class ImageJpegEncoder final : public JpegEncoder {
public:
    explicit ImageJpegEncoder(const Image& image) : image_(image) {}

    std::optional<QByteArray> encode(double compressionQuality) const override;

private:
    Image image_;
};

} // namespace peliko
