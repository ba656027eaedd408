#include "BusyIndicator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

#include <utility>
#include <vector>

namespace peliko {

namespace {

// Paints the part of `widget` that lies over `area` (in the window's
// coordinates) where `area` starts at the painter's origin.
void paintPart(QPainter& painter, QWidget& widget, const QWidget& window, const QRect& area,
               QWidget::RenderFlags flags) {
    const QPoint origin = widget.mapTo(&window, QPoint(0, 0));
    const QRegion part = QRegion(area.translated(-origin)) & widget.rect();
    if (part.isEmpty()) {
        return;
    }
    widget.render(&painter, origin + part.boundingRect().topLeft(), part, flags);
}

} // namespace

BusyIndicator::BusyIndicator(int diameter, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), scheduler_(scheduler) {
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

BusyIndicator::~BusyIndicator() { stopTurning(); }

void BusyIndicator::paintSpokes(QPainter& painter, int diameter, int step) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(diameter / 2.0, diameter / 2.0);
    const double radius = diameter / 2.0;
    QPen pen(Qt::darkGray, radius / 6.0, Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        QColor color = Qt::darkGray;
        color.setAlphaF(static_cast<float>(1.0 - ((spoke - step + kSpokes) % kSpokes) / double(kSpokes)));
        pen.setColor(color);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.rotate(360.0 / kSpokes);
    }
    painter.restore();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (isTurning_) {
        painter.drawImage(0, 0, frame());
        return;
    }
    under_ = QImage();
    frames_ = {};
    paintSpokes(painter, width(), step_);
}

// What waits to be painted in the window is painted first, under the
// see-through wheel: Qt would leave out of it what the opaque one covers. The
// turn then repaints at once, as a repaint left for later would wake the
// event loop a second time for each step.
void BusyIndicator::turn() {
    QEvent paintWaiting(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window(), &paintWaiting);
    step_ = (step_ + 1) % kSpokes;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    isTurning_ = true;
    repaint();
    isTurning_ = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BusyIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!turn_) {
        turn_ = scheduler_.scheduleRepeating(kTurnInterval, [this] { turn(); });
    }
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    stopTurning();
    QWidget::hideEvent(event);
}

void BusyIndicator::stopTurning() {
    if (turn_) {
        scheduler_.cancel(*std::exchange(turn_, std::nullopt));
    }
    under_ = QImage();
    frames_ = {};
}

const QImage& BusyIndicator::frame() {
    QImage& frame = frames_[static_cast<std::size_t>(step_)];
    if (frame.isNull()) {
        if (under_.isNull()) {
            under_ = whatLiesUnder();
        }
        frame = under_;
        QPainter painter(&frame);
        paintSpokes(painter, width(), step_);
    }
    return frame;
}

// The window, and each widget on the way down to this one, alone, each
// followed by its children that lie below the next one on the way, whole: the
// pixels Qt would paint under a see-through indicator. The picture has the
// window's size so that an effect that draws only the part painted (as the
// column's opacity does) sees all of its widget on it.
QImage BusyIndicator::whatLiesUnder() const {
    QWidget& top = *window();
    const qreal ratio = devicePixelRatioF();
    const QRect area(mapTo(&top, QPoint(0, 0)), size());
    QImage canvas(top.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    {
        std::vector<QWidget*> way;
        for (QWidget* widget = parentWidget(); widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
            way.insert(way.begin(), widget);
        }
        QPainter painter(&canvas);
        for (std::size_t index = 0; index < way.size(); ++index) {
            QWidget& widget = *way[index];
            const QWidget::RenderFlags alone =
                widget.isWindow() ? QWidget::DrawWindowBackground : QWidget::RenderFlags();
            paintPart(painter, widget, top, area, alone);
            const QObject* next = index + 1 < way.size() ? static_cast<const QObject*>(way[index + 1]) : this;
            for (QObject* child : widget.children()) {
                if (child == next) {
                    break;
                }
                auto* below = qobject_cast<QWidget*>(child);
                if (below && below->isVisible() && !below->isWindow()) {
                    paintPart(painter, *below, top, area, QWidget::DrawChildren);
                }
            }
        }
    }
    QImage under = canvas.copy(QRect(area.topLeft() * ratio, area.size() * ratio));
    under.setDevicePixelRatio(ratio);
    return under;
}

} // namespace peliko
