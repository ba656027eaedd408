#include "WindowLevel.h"

#include <QWidget>

namespace peliko {

WindowLevel windowLevel(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? WindowLevel::aboveOthers : WindowLevel::normal;
}

void setWindowLevel(QWidget& window, WindowLevel level) {
    const bool onTop = level != WindowLevel::normal;
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) {
        return;
    }
    const bool wasVisible = window.isVisible();
    const QPoint place = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) {
        window.move(place);
        window.show();
    }
}

} // namespace peliko
