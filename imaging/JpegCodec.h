#pragma once

#include "Image.h"

#include <QByteArray>

#include <optional>

namespace peliko {

// JPEG through libjpeg-turbo: baseline, 4:2:0 chroma subsampling, no metadata.
namespace JpegCodec {

// The quality where an encoding has none of its own.
constexpr int kDefaultQuality = 90;

// The encoder's quality (1 to 100) for a compression factor from 0.0 to 1.0.
int qualityOf(double compressionFactor);

// Nothing when the image is empty or the encoder fails.
std::optional<QByteArray> encode(const Image& image, int quality);

// Nothing when the bytes are no JPEG libjpeg-turbo can turn into RGB, or when
// the picture is larger than the pipeline accepts.
std::optional<Image> decode(const QByteArray& bytes);

} // namespace JpegCodec
} // namespace peliko
