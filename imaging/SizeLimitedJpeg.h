#pragma once

#include "Image.h"
#include "JpegEncoder.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace peliko {

// The print image as JPEG bytes no larger than a limit in kilobytes (1024
// bytes each, the product truncated), at the image's own pixel size: the
// first JPEG of the quality search that fits, from the best quality down.
// When nothing fits, and the image has exactly width x height pixels, it is
// re-encoded at lower and lower quality (95 %, 90 %, ... of the scale) and each
// result searched again. Nothing when no JPEG fits the limit, the image is
// empty or the limit is not a finite 64-bit byte count. Logs its steps to the
// communication log.
std::optional<QByteArray> resizedTo(const Image& image, double kilobytes, double width, double height);

// What resizedTo returns and the lines it logs, in their order, unlogged:
// for a JPEG made away from the main thread and told about when it is used.
struct SizeLimitedJpeg {
    std::optional<QByteArray> bytes;
    std::vector<std::string> logLines;

    // The lines to the log, as resizedTo writes them.
    void writeLogLines() const;
};
SizeLimitedJpeg sizeLimitedJpeg(const Image& image, double kilobytes, double width, double height);

// Tries 30 compression factors, 1.0 down to 0.25 by 0.05, to 0.12 by 0.02 and
// to about 0.02 by 0.01 (each step taken from the running double), and
// returns the first encoding, in that order, of at most requiredSize bytes;
// nothing when none fits. The tries run side by side (see
// firstFittingEncoding); the answer is that of trying them one after the
// other.
std::optional<QByteArray> compressImage(const JpegEncoder& encoder, std::int64_t requiredSize);
std::optional<QByteArray> compressImage(const Image& image, std::int64_t requiredSize);

// The image as JPEG at a compression factor; nothing for an empty image.
std::optional<QByteArray> jpegData(const Image& image, double compressionQuality);

} // namespace peliko
