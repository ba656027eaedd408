#pragma once

#include "Image.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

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

// Whether the bytes start as a JPEG does.
bool isJpeg(const QByteArray& bytes);

// The picture's width and height from its header; nothing when the bytes are
// no JPEG or the picture is larger than the pipeline accepts.
std::optional<QSize> pictureSize(const QByteArray& bytes);

// Decodes the picture into `pixels`, an image of the picture's size in
// Format_RGBX8888, or in Format_BGR888 for OpenCV, whose memory may belong to
// someone else. Decoded as libjpeg does by default (accurate integer
// transform, smooth chroma upsampling), so every decoder of that kind gives
// the same pixels. False when the bytes are no JPEG libjpeg-turbo can turn
// into those pixels.
bool decodeInto(const QByteArray& bytes, QImage& pixels);

// Nothing when the bytes are no JPEG libjpeg-turbo can turn into RGB, or when
// the picture is larger than the pipeline accepts.
std::optional<Image> decode(const QByteArray& bytes);

} // namespace JpegCodec
} // namespace peliko
