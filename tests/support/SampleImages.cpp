/*
 * Draws pictures and documents in memory for tests, with no files needed. The photograph comes
 * from formulas and a fixed seed, so the same size gives the same noise every time.
 */
#include "SampleImages.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace peliko::samples {

QImage photograph(int width, int height) {
    QImage image(width, height, QImage::Format_RGBX8888);
    std::uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        auto* pixel = image.scanLine(y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits give 0 to 15, so the grain runs from -8 to 7. It is added to all
            // three channels alike and changes brightness more than hue. The first pixel has 60,
            // 130, 200 and a grain of -8, which makes 52, 122, 192.
            const int grain = static_cast<int>(seed >> 28) - 8;
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            const int red = static_cast<int>(60 + 150 * u + 30 * std::sin(9 * v));
            const int green = static_cast<int>(90 + 100 * v + 40 * std::cos(7 * u));
            const int blue = static_cast<int>(200 - 120 * u * v);
            pixel[0] = static_cast<std::uint8_t>(std::clamp(red + grain, 0, 255));
            pixel[1] = static_cast<std::uint8_t>(std::clamp(green + grain, 0, 255));
            pixel[2] = static_cast<std::uint8_t>(std::clamp(blue + grain, 0, 255));
            // This format expects its unused fourth byte to be 255.
            pixel[3] = 255;
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 200, 40));
    painter.drawEllipse(QRectF(width * 0.15, height * 0.2, width * 0.25, height * 0.35));
    painter.setBrush(QColor(20, 40, 30));
    painter.drawRect(QRectF(width * 0.6, height * 0.55, width * 0.3, height * 0.3));
    return image;
}

QByteArray pdf(QSizeF pagePoints, int pageCount, const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(pagePoints, QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // At 72 dots per inch one painter unit is one point, so page sizes serve directly as
    // coordinates.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pageCount; ++page) {
        // The painter has already opened the first page.
        if (page > 0) {
            writer.newPage();
        }
        painter.fillRect(QRectF(0, 0, pagePoints.width() / 2, pagePoints.height() / 2), Qt::red);
        if (!picture.isNull()) {
            // Stretched to the right half whatever its shape: on a page of 200 by 100 points it
            // fills 100 by 100.
            painter.drawImage(QRectF(pagePoints.width() / 2, 0, pagePoints.width() / 2, pagePoints.height()), picture);
        }
    }
    // Ending the painter completes the PDF, so it must come before the bytes are returned.
    painter.end();
    return bytes;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace peliko::samples
