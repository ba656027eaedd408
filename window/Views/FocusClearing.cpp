#include "FocusClearing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace peliko {

void clearKeyWindowFirstResponder() {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            if (QWidget* focused = QApplication::focusWidget()) {
                focused->clearFocus();
            }
        },
        Qt::QueuedConnection);
}

RemoveFocusOnTap::RemoveFocusOnTap(QWidget& view) : QObject(&view) { view.installEventFilter(this); }

bool RemoveFocusOnTap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        clearKeyWindowFirstResponder();
    }
    return false;
}

RemoveFocusOnTap* removeFocusOnTap(QWidget& view) { return new RemoveFocusOnTap(view); }

} // namespace peliko
