/*
 * Draws a ring of fading spokes and turns it by one spoke per timer tick. The timer runs only
 * while the spinner is opaque; otherwise painting returns at once and the widget stays in the
 * layout as an empty square.
 */
#include "BusySpinner.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>
#include <numbers>

namespace peliko {
namespace {

constexpr int kSpokes = 8;
// Eight steps of 100 ms make one turn last about 0.8 seconds.
constexpr int kStepMilliseconds = 100;

} // namespace

BusySpinner::BusySpinner(int diameter, QWidget* parent) : QWidget(parent) { setFixedSize(diameter, diameter); }

void BusySpinner::setOpaque(bool opaque) {
    // Without this test a repeated call with true would start a second timer and lose the first
    // one's id.
    if (opaque_ == opaque) {
        return;
    }
    opaque_ = opaque;
    if (opaque_) {
        timer_ = startTimer(kStepMilliseconds);
    } else {
        killTimer(timer_);
        timer_ = 0;
    }
    update();
}

void BusySpinner::paintEvent(QPaintEvent*) {
    if (!opaque_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = width() / 2.0;
    painter.translate(radius, radius);
    QPen pen(palette().color(QPalette::WindowText));
    // A diameter of 16 gives a pen 8 / 4 = 2 wide; small spinners stop at 1.5.
    pen.setWidthF(std::max(1.5, radius / 4));
    pen.setCapStyle(Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The spoke of the current step is darkest; the ones behind it fade.
        const int age = (step_ - spoke + kSpokes) % kSpokes;
        QColor color = pen.color();
        // At step 2, spoke 2 has age 0 and alpha 1.0, spoke 1 has 0.9, and spoke 3 has age 7 and
        // alpha 0.3.
        color.setAlphaF(1.0 - 0.8 * age / kSpokes);
        pen.setColor(color);
        painter.setPen(pen);
        // Angles run clockwise from the top: spoke 0 points up and spoke 2 points right.
        const double angle = 2 * std::numbers::pi * spoke / kSpokes;
        painter.drawLine(QPointF(std::sin(angle), -std::cos(angle)) * radius * 0.45,
                         QPointF(std::sin(angle), -std::cos(angle)) * radius * 0.85);
    }
}

void BusySpinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_) {
        QWidget::timerEvent(event);
        return;
    }
    step_ = (step_ + 1) % kSpokes;
    update();
}

} // namespace peliko
