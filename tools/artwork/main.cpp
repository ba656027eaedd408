// Draws the application's pictures into a resource folder: "AboutImage.png",
// the icon of the About window, an instant-film print on the driver's blue.
// Shapes only, so that no font and no display is needed at build time.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cstdio>

namespace {

// Twice the 40 x 40 points it is shown at, for screens of two pixels a point.
constexpr int kSize = 80;
const QColor kDriverBlue(0x2B, 0x5C, 0x8A);

QImage drawAboutImage() {
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath background;
    background.addRoundedRect(QRectF(2, 2, 76, 76), 16, 16);
    painter.fillPath(background, kDriverBlue);

    // The print leans a little, as one just out of the printer.
    painter.translate(40, 40);
    painter.rotate(-8);
    painter.translate(-40, -40);
    const QRectF card(18, 12, 44, 56);
    painter.fillRect(card.translated(1.5, 2), QColor(0, 0, 0, 60));
    painter.fillRect(card, QColor(0xFA, 0xFA, 0xF7));

    const QRectF picture(22, 16, 36, 38);
    QLinearGradient sky(picture.topLeft(), picture.bottomLeft());
    sky.setColorAt(0.0, QColor(0x7F, 0xB8, 0xE6));
    sky.setColorAt(1.0, QColor(0xF6, 0xC1, 0x7F));
    painter.fillRect(picture, sky);
    painter.setClipRect(picture);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF2, 0x8C, 0x28));
    painter.drawEllipse(QPointF(46, 30), 6, 6);
    QPainterPath hills;
    hills.moveTo(picture.bottomLeft());
    hills.lineTo(22, 44);
    hills.quadTo(32, 34, 42, 44);
    hills.quadTo(50, 38, 58, 42);
    hills.lineTo(picture.bottomRight());
    hills.closeSubpath();
    painter.fillPath(hills, QColor(0x2F, 0x6B, 0x4F));
    painter.end();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resource folder>\n", argv[0]);
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/AboutImage.png");
    if (!drawAboutImage().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
