#include "FilmCanvas.h"

#include <QPainter>

#include <cmath>
#include <limits>

namespace peliko {
namespace {

bool isPixelCount(double value) { return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<int>::max(); }

} // namespace

std::optional<Image> resize(const Image& image, double targetWidth, double targetHeight) {
    if (image.isNull() || !isPixelCount(targetWidth) || !isPixelCount(targetHeight)) {
        return std::nullopt;
    }
    const int width = static_cast<int>(targetWidth);
    const int height = static_cast<int>(targetHeight);
    // An opaque image of the film's size, drawn at its own size, covers the
    // canvas with its own pixels: it is the canvas.
    if (width == kFilmWidth && height == kFilmHeight && image.width() == kFilmWidth &&
        image.height() == kFilmHeight && !image.toQImage().hasAlphaChannel()) {
        return image;
    }
    QImage canvas(kFilmWidth, kFilmHeight, QImage::Format_RGBX8888);
    if (canvas.isNull()) {
        return std::nullopt;
    }
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, kFilmHeight - height, width, height), image.toQImage());
    }
    return Image(canvas);
}

} // namespace peliko
