/*
 * Draws an up and a down triangle and turns a left press into a step of the bound value. The steps
 * write through the binding, and the repaint comes back from its change signal, so the drawing
 * also follows changes made elsewhere.
 */
#include "Stepper.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace peliko {

Stepper::Stepper(Binding<qint64> value, qint64 lowest, qint64 highest, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), lowest_(lowest), highest_(highest) {
    setFixedSize(kSize);
    value_.onChange(this, [this] { update(); });
}

void Stepper::stepUp() {
    // With a highest of 10, 9 becomes 10 and a further step writes nothing. A value already above
    // the bound is left alone here, though stepDown still lowers it.
    if (value_.get() < highest_) {
        value_.set(value_.get() + 1);
    }
}

void Stepper::stepDown() {
    if (value_.get() > lowest_) {
        value_.set(value_.get() - 1);
    }
}

void Stepper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal middle = height() / 2.0;
    const auto arrow = [&](bool up, bool enabled) {
        // In the 20-high widget the middle is 10: the up arrow runs from 3 to 8, the down arrow
        // from 12 to 17.
        const qreal tipY = up ? middle - 7 : middle + 7;
        const qreal baseY = up ? middle - 2 : middle + 2;
        QPainterPath path;
        path.moveTo(width() / 2.0, tipY);
        path.lineTo(width() / 2.0 + 4, baseY);
        path.lineTo(width() / 2.0 - 4, baseY);
        path.closeSubpath();
        painter.fillPath(path, enabled ? palette().color(QPalette::WindowText) : QColor(Qt::gray));
    };
    arrow(true, value_.get() < highest_);
    arrow(false, value_.get() > lowest_);
}

void Stepper::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A press exactly on the middle line counts as down.
    if (event->position().y() < height() / 2.0) {
        stepUp();
    } else {
        stepDown();
    }
}

} // namespace peliko
