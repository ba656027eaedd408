/*
 * Draws a gradient track with a triangular thumb and turns mouse drags into whole numbers written
 * through a binding. Positions are measured from the track's left end, so painting and mouse
 * handling both take the overhang into account. A drag sets the value, and the binding's change
 * handler repaints the thumb, as it does when the value changes elsewhere.
 */
#include "GradientSlider.h"

#include "Triangle.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace peliko {

namespace {

constexpr double kTrackCornerRadius = 5;
constexpr double kShadowOpacity = 0.33;

} // namespace

GradientSlider::GradientSlider(std::function<void()> onEndGesture, Binding<qint64> value, Range range,
                               std::vector<QColor> gradientColors, QWidget* parent)
    : QWidget(parent),
      onEndGesture_(std::move(onEndGesture)),
      value_(std::move(value)),
      range_(range),
      gradientColors_(std::move(gradientColors)) {
    value_.onChange(this, [this] { update(); });
}

// Gives the thumb's left edge, not its centre: in a range of -50 to 50 the value 0 gives 0.5 of
// the track's width, less half a thumb. The range's ends must differ, as their distance is the
// divisor.
double GradientSlider::thumbOffset() const {
    return (static_cast<double>(value_.get()) - range_.lower) / (range_.upper - range_.lower) * trackWidth() -
           kThumbSize / 2.0;
}

void GradientSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kOverhang.left(), kOverhang.top());

    const QRectF track(0, (kContentHeight - kTrackHeight) / 2.0, trackWidth(), kTrackHeight);
    QLinearGradient gradient(track.topLeft(), track.topRight());
    const std::size_t stops = gradientColors_.size();
    for (std::size_t i = 0; i < stops; ++i) {
        // A single colour would divide 0 by 0, so it is put at 0; two colours land at 0 and 1.
        gradient.setColorAt(stops == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(stops - 1),
                            gradientColors_[i]);
    }
    QPainterPath trackShape;
    trackShape.addRoundedRect(track, kTrackCornerRadius, kTrackCornerRadius);
    painter.fillPath(trackShape, gradient);

    const QPainterPath thumb = Triangle().path(QRectF(thumbOffset(), kThumbTop, kThumbSize, kThumbSize));
    // A soft shadow: widening outlines, each faint, so the dark fades outwards.
    for (int spread = kShadowRadius; spread > 0; --spread) {
        QColor shade(Qt::black);
        shade.setAlphaF(kShadowOpacity / kShadowRadius);
        // A stroke is centred on the outline, so a pen of twice the spread reaches that spread
        // outwards. Near the thumb all the strokes overlap and look darkest.
        painter.strokePath(thumb, QPen(shade, 2.0 * spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // Filled last, to cover the halves of the strokes that fall inside the thumb.
    painter.fillPath(thumb, Qt::black);
}

// The thumb's margins beside the track lie over the row's labels and gaps: a
// press there is no press on the slider. A drag begun on the track may leave it.
void GradientSlider::mousePressEvent(QMouseEvent* event) {
    const double x = event->position().x() - kOverhang.left();
    if (event->button() == Qt::LeftButton && x >= 0 && x <= trackWidth()) {
        dragging_ = true;
        dragChanged(x);
    }
}

void GradientSlider::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        dragChanged(event->position().x() - kOverhang.left());
    }
}

void GradientSlider::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is cleared before the callback runs, and a release without a press on the track
    // reports nothing.
    if (event->button() == Qt::LeftButton && std::exchange(dragging_, false) && onEndGesture_) {
        onEndGesture_();
    }
}

void GradientSlider::dragChanged(double x) {
    const double width = trackWidth();
    if (width <= 0) {
        return;
    }
    x = std::clamp(x, 0.0, width);
    // On a track 218 wide, x = 150 gives about 18.8 and is stored as 18, while x = 60 gives about
    // -22.5 and is stored as -22.
    const double v = (range_.upper - range_.lower) * (x / width) + range_.lower;
    // Truncation toward zero, as the conversion to an integer does.
    value_.set(static_cast<qint64>(v));
}

} // namespace peliko
