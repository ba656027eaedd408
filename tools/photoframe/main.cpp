// Draws the instant-photo frame that the previews lay over the picture: a
// warm white card, its bottom border wide as on instant film, around a clear
// window. Drawn in the frame's own units (210 x 164) at three times that
// size, so it stays sharp when stretched.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr QSizeF kFrame{210, 164};
// The window lies inside every picture the previews place under the frame,
// so no gap opens between picture and frame at either preview size.
constexpr QRectF kWindow{5, 7, 198, 127};
constexpr int kScale = 3;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QImage image(QSize(static_cast<int>(kFrame.width()) * kScale, static_cast<int>(kFrame.height()) * kScale),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(kScale, kScale);

        QPainterPath card;
        card.addRoundedRect(QRectF(QPointF(0.25, 0.25), kFrame - QSizeF(0.5, 0.5)), 2, 2);
        painter.fillPath(card, QColor(250, 250, 246));
        painter.strokePath(card, QPen(QColor(0, 0, 0, 60), 0.5));

        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(kWindow, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // A faint inner edge, as where the print meets the card.
        painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(kWindow.adjusted(-0.25, -0.25, 0.25, 0.25));
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(QFileInfo(output).absolutePath()) || !image.save(output, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
