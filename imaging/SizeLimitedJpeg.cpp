/*
 * Finds a JPEG of an image that stays within a byte limit. sizeLimitedJpeg searches the quality
 * ladder on the image itself, and when nothing fits it degrades the picture by a JPEG round trip
 * and searches again, collecting its log lines in the result. resizedTo runs it and writes those
 * lines afterwards, whereas compressImage does a single search and logs at once.
 */
#include "SizeLimitedJpeg.h"

#include "DecimalText.h"
#include "ParallelLadder.h"

#include "core/Log.h"

#include <cmath>
#include <utility>

namespace peliko {
namespace {

// The fallback's quality scale, from 0 to 100.
constexpr double kFallbackStart = 100.0;
constexpr double kFallbackStep = 5.0;
constexpr double kFallbackEnd = 0.01;

// Fractions of a byte are dropped, so 1.5 kilobytes is 1536. The range is checked first because
// converting a double that does not fit the integer type is undefined.
std::optional<std::int64_t> byteLimit(double kilobytes) {
    const double bytes = kilobytes * 1024.0;
    if (!std::isfinite(bytes) || bytes >= 0x1p63 || bytes < -0x1p63) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(bytes);
}

bool fits(const std::optional<QByteArray>& data, std::int64_t requiredSize) {
    return data && data->size() <= requiredSize;
}

std::string appliedQualityLine(double compressionQuality) {
    return "Print_Image: compressionQuality applied on image: " + shortestDecimal(compressionQuality);
}

} // namespace

std::optional<QByteArray> jpegData(const Image& image, double compressionQuality) {
    return ImageJpegEncoder(image).encode(compressionQuality);
}

std::optional<QByteArray> compressImage(const JpegEncoder& encoder, std::int64_t requiredSize) {
    auto found = firstFittingEncoding(encoder, requiredSize);
    if (!found) {
        return std::nullopt;
    }
    Log::file(appliedQualityLine(found->compressionQuality));
    return std::move(found->bytes);
}

std::optional<QByteArray> compressImage(const Image& image, std::int64_t requiredSize) {
    return compressImage(ImageJpegEncoder(image), requiredSize);
}

std::optional<QByteArray> resizedTo(const Image& image, double kilobytes, double width, double height) {
    SizeLimitedJpeg made = sizeLimitedJpeg(image, kilobytes, width, height);
    made.writeLogLines();
    return std::move(made.bytes);
}

void SizeLimitedJpeg::writeLogLines() const {
    for (const std::string& line : logLines) {
        Log::file(line);
    }
}

SizeLimitedJpeg sizeLimitedJpeg(const Image& image, double kilobytes, double width, double height) {
    SizeLimitedJpeg made;
    const auto requiredSize = byteLimit(kilobytes);
    if (!requiredSize) {
        return made;
    }
    const double pixelWidth = image.width();
    const double pixelHeight = image.height();
    made.logLines.push_back("Print_Image: image size: (" + shortestDecimal(pixelWidth) + ", " +
                            shortestDecimal(pixelHeight) + ") requiredSize:(" + shortestDecimal(width) + " * " +
                            shortestDecimal(height));

    // Left empty when the size differs from width x height, which ends the loop below after its
    // first failed search.
    std::optional<Image> candidate;
    if (pixelWidth == width && pixelHeight == height) {
        candidate = image;
    }
    Image searched = image;
    double scale = kFallbackStart;
    // The first search sees the original at scale 100. After a failure the scale drops to 95, the
    // candidate is encoded at 0.95 and decoded, and that result is searched next. Later rounds
    // start from the previous candidate, so the losses add up. The search at scale 5 is the last:
    // the next step reaches 0, below kFallbackEnd, and leaves the loop with a candidate that has
    // not been searched.
    while (true) {
        if (auto found = firstFittingEncoding(ImageJpegEncoder(searched), *requiredSize)) {
            made.logLines.push_back(appliedQualityLine(found->compressionQuality));
            // This is the scale of the round that succeeded; 100 means the original image was
            // used.
            made.logLines.push_back("Print_Image: compressionQuality original: " + shortestDecimal(scale));
            made.bytes = std::move(found->bytes);
            return made;
        }
        scale -= kFallbackStep;
        const auto reencoded = candidate ? jpegData(*candidate, scale / 100.0) : std::nullopt;
        candidate = reencoded ? Image::decode(*reencoded) : std::nullopt;
        if (!candidate) {
            return made;
        }
        if (!(scale >= kFallbackEnd)) {
            break;
        }
        searched = *candidate;
    }
    // The last candidate, at the lowest quality, is sent only when it fits:
    // the printer refuses anything larger.
    auto last = jpegData(*candidate, scale / 100.0);
    if (fits(last, *requiredSize)) {
        made.bytes = std::move(last);
    }
    return made;
}

} // namespace peliko
