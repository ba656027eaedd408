/*
 * Grabs the window, then paints a visible sheet over it.
 */
#include "WindowPicture.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace peliko {

QImage windowPicture(QWidget& window, QWidget* sheet) {
    QImage picture = window.grab().toImage();
    if (sheet != nullptr && sheet->isVisible()) {
        QPainter painter(&picture);
        // Both positions are on the screen: a sheet at (140, 130) over a window at (100, 100) is
        // drawn at (40, 30).
        painter.drawPixmap(sheet->geometry().topLeft() - window.geometry().topLeft(), sheet->grab());
    }
    return picture;
}

} // namespace peliko
