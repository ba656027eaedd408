#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace peliko::test {

// Whether the widget, as drawn, has a pixel close to `color` (anti-aliased
// text is never exactly its colour).
inline bool drawsColor(QWidget& widget, const QColor& color) {
    const QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - color.red()) < 40 && qAbs(pixel.green() - color.green()) < 40 &&
                qAbs(pixel.blue() - color.blue()) < 40) {
                return true;
            }
        }
    }
    return false;
}

} // namespace peliko::test
