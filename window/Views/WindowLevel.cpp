#include "WindowLevel.h"

#include <QWidget>
#include <QWindow>

namespace peliko {

WindowLevel windowLevel(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? WindowLevel::aboveOthers : WindowLevel::normal;
}

void setWindowLevel(QWidget& window, WindowLevel level) {
    const bool onTop = level != WindowLevel::normal;
    Qt::WindowFlags flags = window.windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == onTop) {
        return;
    }
    flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
    QWindow* const native = window.windowHandle();
    if (!native) {
        window.setWindowFlags(flags);
        return;
    }
    // A window on screen changes its hint in place: QWidget::setWindowFlags
    // would make a new native window, and with it close and reopen the
    // window's pop-ups.
    window.overrideWindowFlags(flags);
    native->setFlags(flags);
}

} // namespace peliko
