/*
 * Encoding only reads the held image, and each call gets its own compressor handle, so calls may
 * overlap.
 */
#include "JpegEncoder.h"

#include "JpegCodec.h"

namespace peliko {

std::optional<QByteArray> ImageJpegEncoder::encode(double compressionQuality) const {
    return JpegCodec::encode(image_, JpegCodec::qualityOf(compressionQuality));
}

} // namespace peliko
