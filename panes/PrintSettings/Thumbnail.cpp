/*
 * Shows an optional picture stretched to a fixed size, whatever its proportions, and reports left
 * clicks.
 */
#include "Thumbnail.h"

#include <QMouseEvent>
#include <QPixmap>

namespace peliko {

Thumbnail::Thumbnail(QWidget* parent) : QLabel(parent) {
    setFixedSize(kSize);
    setScaledContents(true);
}

void Thumbnail::setPicture(const std::optional<QImage>& picture) {
    setPixmap(picture ? QPixmap::fromImage(*picture) : QPixmap());
    setVisible(picture.has_value());
}

void Thumbnail::mouseReleaseEvent(QMouseEvent* event) {
    // The release may come after the pointer was dragged off the label; that is no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit clicked();
    }
}

} // namespace peliko
