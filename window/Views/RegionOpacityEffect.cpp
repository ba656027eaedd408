#include "RegionOpacityEffect.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace peliko {

RegionOpacityEffect::RegionOpacityEffect(QWidget& source) : QGraphicsOpacityEffect(&source), source_(source) {}

// The widget's paint hands the effect a painter whose system clip is the
// region being painted, in device pixels. The region is drawn into a picture
// of the whole widget at the widget's own origin, as Qt draws the whole
// widget: anti-aliased edges come out the same only then. The picture is
// kept while the effect is see-through, and only the region is cleared. A painter without a
// clip, one that scales or turns, or a device that cuts the widget, such as a
// picture of a part of the window, gets Qt's own drawing, as do the opaque
// and the invisible effect, which need no picture at all.
void RegionOpacityEffect::draw(QPainter* painter) {
    const QRegion clip = painter->paintEngine()->systemClip();
    const QPoint offset = painter->worldTransform().map(QPoint(0, 0));
    const QRect device(0, 0, painter->device()->width(), painter->device()->height());
    const bool isPartial = opacity() > 0.0 && opacity() < 1.0 && !clip.isEmpty() &&
                           painter->worldTransform().type() <= QTransform::TxTranslate &&
                           painter->device()->devicePixelRatio() == 1.0 &&
                           device.contains(QRect(offset, source_.size()));
    if (!isPartial) {
        picture_ = QPixmap();
        QGraphicsOpacityEffect::draw(painter);
        return;
    }
    const QRegion painted = clip.translated(-offset) & source_.rect();
    if (painted.isEmpty()) {
        return;
    }
    if (picture_.size() != source_.size()) {
        picture_ = QPixmap(source_.size());
        // A picture filled clear once keeps an alpha channel.
        picture_.fill(Qt::transparent);
    }
    {
        QPainter clearing(&picture_);
        clearing.setCompositionMode(QPainter::CompositionMode_Source);
        clearing.setClipRegion(painted);
        clearing.fillRect(painted.boundingRect(), Qt::transparent);
    }
    source_.render(&picture_, painted.boundingRect().topLeft(), painted, QWidget::DrawChildren);
    painter->save();
    painter->setOpacity(opacity());
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, picture_);
    painter->restore();
}

} // namespace peliko
