/*
 * Fills a widget of fixed size with an antialiased disc of the colour given at construction; the
 * pen is off, so no outline is drawn.
 */
#include "ColorDot.h"

#include <QPainter>

namespace peliko {

ColorDot::ColorDot(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
    setFixedSize(kDiameter, kDiameter);
}

void ColorDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_);
    painter.drawEllipse(rect());
}

} // namespace peliko
