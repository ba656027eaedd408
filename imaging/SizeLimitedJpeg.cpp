#include "SizeLimitedJpeg.h"

#include "DecimalText.h"
#include "JpegCodec.h"

#include "core/Log.h"

#include <cmath>

namespace peliko {
namespace {

// The fallback's quality scale, from 0 to 100.
constexpr double kFallbackStart = 100.0;
constexpr double kFallbackStep = 5.0;
constexpr double kFallbackEnd = 0.01;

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

} // namespace

std::optional<QByteArray> jpegData(const Image& image, double compressionQuality) {
    return JpegCodec::encode(image, JpegCodec::qualityOf(compressionQuality));
}

std::optional<QByteArray> compressImage(const JpegEncoder& encode, std::int64_t requiredSize) {
    for (double quality = 1.0; quality >= 0.01;) {
        auto data = encode(quality);
        if (fits(data, requiredSize)) {
            Log::file("Print_Image: compressionQuality applied on image: " + shortestDecimal(quality));
            return data;
        }
        if (quality > 0.2) {
            quality -= 0.05;
        } else if (quality > 0.1) {
            quality -= 0.02;
        } else {
            quality -= 0.01;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> compressImage(const Image& image, std::int64_t requiredSize) {
    return compressImage([&image](double quality) { return jpegData(image, quality); }, requiredSize);
}

std::optional<QByteArray> resizedTo(const Image& image, double kilobytes, double width, double height) {
    const auto requiredSize = byteLimit(kilobytes);
    if (!requiredSize) {
        return std::nullopt;
    }
    const double pixelWidth = image.width();
    const double pixelHeight = image.height();
    Log::file("Print_Image: image size: (" + shortestDecimal(pixelWidth) + ", " + shortestDecimal(pixelHeight) +
              ") requiredSize:(" + shortestDecimal(width) + " * " + shortestDecimal(height));

    std::optional<Image> candidate;
    if (pixelWidth == width && pixelHeight == height) {
        candidate = image;
    }
    Image searched = image;
    double scale = kFallbackStart;
    while (true) {
        if (auto data = compressImage(searched, *requiredSize)) {
            Log::file("Print_Image: compressionQuality original: " + shortestDecimal(scale));
            return data;
        }
        scale -= kFallbackStep;
        const auto reencoded = candidate ? jpegData(*candidate, scale / 100.0) : std::nullopt;
        candidate = reencoded ? Image::decode(*reencoded) : std::nullopt;
        if (!candidate) {
            return std::nullopt;
        }
        if (!(scale >= kFallbackEnd)) {
            break;
        }
        searched = *candidate;
    }
    // The last candidate, at the lowest quality, is sent only when it fits:
    // the printer refuses anything larger.
    auto last = jpegData(*candidate, scale / 100.0);
    return fits(last, *requiredSize) ? last : std::nullopt;
}

} // namespace peliko
