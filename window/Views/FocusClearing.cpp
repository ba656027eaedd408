/*
 * Takes the keyboard focus away, at once or through the event queue, and lets an event filter on a
 * widget start the queued form on a left press.
 */
#include "FocusClearing.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace peliko {

void endEditing() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

void clearKeyWindowFirstResponder() {
    // Queued, so a press seen by the filter reaches its widget before the focus goes.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &endEditing, Qt::QueuedConnection);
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
