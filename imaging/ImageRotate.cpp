#include "ImageRotate.h"

#include <QTransform>

namespace peliko {

Image rotate(const Image& image) {
    return image.width() < image.height() ? imageRotatedByDegreess(image, -90.0) : image;
}

Image imageRotatedByDegreess(const Image& image, double degrees) {
    if (image.isNull()) {
        return image;
    }
    // Qt's y axis points down, so its positive angles turn clockwise.
    return Image(image.toQImage().transformed(QTransform().rotate(-degrees), Qt::SmoothTransformation));
}

} // namespace peliko
