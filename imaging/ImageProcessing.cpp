/*
 * Narrows each form of input step by step: loose values become a ColorAdjustment, encoded bytes
 * become an Image, and the last overload corrects the pixels and encodes them.
 */
#include "ImageProcessing.h"

#include "Image.h"
#include "JpegCodec.h"

#include <utility>

namespace peliko {

std::optional<QByteArray> ImageProcessing::adjustImage(const QByteArray& imageData, double cr, double mg, double yb,
                                                       float saturation, float contrast, float brightness) {
    return adjustImage(imageData, ColorAdjustment{cr, mg, yb, saturation, contrast, brightness});
}

std::optional<QByteArray> ImageProcessing::adjustImage(const QByteArray& imageData, const ColorAdjustment& adjustment) {
    auto image = Image::decode(imageData);
    if (!image) {
        return std::nullopt;
    }
    // Moved so that the decoded pixels keep a single owner and bits() need not copy them.
    return adjustImage(std::move(*image), adjustment);
}

// Taken by value: bits() detaches from other copies before the correction in place, so the
// caller's image keeps its pixels.
std::optional<QByteArray> ImageProcessing::adjustImage(Image image, const ColorAdjustment& adjustment) {
    adjustPixels(image.bits(), image.width(), image.height(), image.bytesPerRow(), adjustment);
    return JpegCodec::encode(image, JpegCodec::kDefaultQuality);
}

} // namespace peliko
