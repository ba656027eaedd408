#pragma once

#include <QGraphicsOpacityEffect>
#include <QPixmap>

class QWidget;

namespace peliko {

// Qt's opacity effect for a widget of many children of which small parts
// change. Qt's own draws the whole widget into a picture whenever any part of
// it is painted, so a busy indicator turning over the widget, or a line of
// progress text inside it, costs a paint of every child each time. This one
// draws only the region being painted, which gives the same pixels there.
class RegionOpacityEffect final : public QGraphicsOpacityEffect {
    Q_OBJECT

public:
    // `source` is the widget the effect is set on; it owns the effect.
    explicit RegionOpacityEffect(QWidget& source);

protected:
    void draw(QPainter* painter) override;

private:
    QWidget& source_;
    // The source's painted regions, the rest of it left as it was.
    QPixmap picture_;
};

} // namespace peliko
