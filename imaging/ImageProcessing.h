#pragma once

#include "ColorAdjustment.h"
#include "Image.h"

#include <QByteArray>

#include <optional>

namespace peliko {

// The colour corrections of the preview and of the print.
class ImageProcessing {
public:
    ImageProcessing() = delete;

    // Decodes the bytes, corrects every pixel (PixelAdjuster) and encodes the
    // result as JPEG at the default quality. Nothing when the bytes hold no
    // image or the encoding fails.
    static std::optional<QByteArray> adjustImage(const QByteArray& imageData, double cr, double mg, double yb,
                                                 float saturation, float contrast, float brightness);
    static std::optional<QByteArray> adjustImage(const QByteArray& imageData, const ColorAdjustment& adjustment);
    // The same for an image decoded already; nothing when the encoding fails.
    static std::optional<QByteArray> adjustImage(Image image, const ColorAdjustment& adjustment);
};

} // namespace peliko
