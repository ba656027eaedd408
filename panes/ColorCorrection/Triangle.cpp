/*
 * Builds the triangle from its apex clockwise; closing the subpath draws the left side.
 */
#include "Triangle.h"

namespace peliko {

QPainterPath Triangle::path(const QRectF& rect) const {
    QPainterPath path;
    path.moveTo(rect.center().x(), rect.top());
    path.lineTo(rect.bottomRight());
    path.lineTo(rect.bottomLeft());
    path.closeSubpath();
    return path;
}

} // namespace peliko
