#pragma once

#include <QImage>
#include <QRectF>

class QByteArray;
class QPainter;

namespace peliko {

// A picture under the photo frame, as the previews show it. The picture is
// shrunk once, by averaging the pixels each screen pixel covers, and that
// copy is what every paint draws: a picture drawn straight from its full
// size is sampled, not averaged, and its fine detail turns to noise.
class FramedPicture {
public:
    // `frame` is drawn over the picture; the picture shows `pictureSize` big.
    FramedPicture(const QImage& frame, QSizeF pictureSize);

    // Bytes that do not decode leave only the frame.
    void setImageData(const QByteArray& imageData);
    // A null picture leaves only the frame.
    void setPicture(const QImage& picture);
    // The picture as decoded.
    const QImage& picture() const { return picture_; }
    // The copy the last paint drew, in the paint device's pixels.
    const QImage& shownPicture() const { return shown_; }

    // The picture centred on `pictureCentre`, the frame filling `frameRect`.
    void paint(QPainter& painter, QPointF pictureCentre, const QRectF& frameRect);

private:
    QImage frame_;
    QSizeF pictureSize_;
    QImage picture_;
    QImage shown_;
};

// `source` shrunk to `size` by averaging the pixels each target pixel covers.
QImage averagedDownscale(const QImage& source, QSize size);

} // namespace peliko
