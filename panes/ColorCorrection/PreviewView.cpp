/*
 * Draws a titled picture in its photo frame at one fixed size. New bytes go straight to the
 * FramedPicture and only schedule a repaint; the painting then takes the positions of picture,
 * frame and title from the one box rectangle, so they move together.
 */
#include "PreviewView.h"

#include <QPainter>

namespace peliko {

namespace {

// The frame is taller than the box and centred on it.
constexpr int kFrameOverhang = (PreviewView::kFrameSize.height() - PreviewView::kBoxSize.height()) / 2;

} // namespace

PreviewView::PreviewView(const QString& title, const QImage& frame, QWidget* parent)
    : QWidget(parent), title_(title), picture_(frame, kPictureSize) {
    setFixedSize(kFrameSize.width(), kFrameOverhang + kBoxSize.height() + kTitleGap + kTitleHeight);
}

void PreviewView::setImageData(const QByteArray& imageData) {
    picture_.setImageData(imageData);
    update();
}

QRect PreviewView::boxFrame() const { return QRect(QPoint(0, kFrameOverhang), kBoxSize); }

void PreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = boxFrame();
    // The frame's top is 9 + (146 - 164) / 2 = 0, flush with the view, and the title starts at 155
    // + 8 = 163.
    const QRect frame(box.x() + (box.width() - kFrameSize.width()) / 2,
                      box.y() + (box.height() - kFrameSize.height()) / 2, kFrameSize.width(), kFrameSize.height());
    picture_.paint(painter, box.topLeft() + kImageCoordinates, frame);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, box.bottom() + 1 + kTitleGap, width(), kTitleHeight), Qt::AlignCenter, title_);
}

} // namespace peliko
