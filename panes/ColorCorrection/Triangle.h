#pragma once

#include <QPainterPath>
#include <QRectF>

namespace peliko {

// The thumb's shape: the apex at the middle of the top edge, the base along the bottom edge.
struct Triangle {
    QPainterPath path(const QRectF& rect) const;
};

} // namespace peliko
