/*
 * Holds the full picture and a cached copy scaled for the screen. Setting a picture only clears
 * the copy; the next paint makes it, draws it and then lays the frame over it.
 */
#include "FramedPicture.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace peliko {

FramedPicture::FramedPicture(const QImage& frame, QSizeF pictureSize) : frame_(frame), pictureSize_(pictureSize) {}

void FramedPicture::setImageData(const QByteArray& imageData) { setPicture(QImage::fromData(imageData)); }

void FramedPicture::setPicture(const QImage& picture) {
    picture_ = picture;
    // The size check in paint cannot tell two pictures apart, so without this the old copy would
    // stay on show.
    shown_ = QImage();
}

void FramedPicture::paint(QPainter& painter, QPointF pictureCentre, const QRectF& frameRect) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!picture_.isNull()) {
        const qreal ratio = painter.device()->devicePixelRatioF();
        const QSize pixels(static_cast<int>(std::lround(pictureSize_.width() * ratio)),
                           static_cast<int>(std::lround(pictureSize_.height() * ratio)));
        // The copy is made again only when the device's pixel size differs: a picture 100 by 60
        // needs 200 by 120 at a ratio of 2, as after a move to a denser screen.
        if (shown_.size() != pixels) {
            shown_ = averagedDownscale(picture_, pixels);
        }
        const QRectF target(pictureCentre.x() - pictureSize_.width() / 2, pictureCentre.y() - pictureSize_.height() / 2,
                            pictureSize_.width(), pictureSize_.height());
        painter.drawImage(target, shown_);
    }
    if (!frame_.isNull()) {
        painter.drawImage(frameRect, frame_);
    }
}

// Qt's smooth transformation averages the covered pixels when it shrinks.
QImage averagedDownscale(const QImage& source, QSize size) {
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace peliko
