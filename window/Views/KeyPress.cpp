#include "KeyPress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace peliko {

std::optional<std::uint16_t> keyCode(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
        return KeyCode::returnKey;
    case Qt::Key_Enter:
        return KeyCode::keypadEnter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyCode::tab;
    case Qt::Key_Left:
        return KeyCode::leftArrow;
    case Qt::Key_Right:
        return KeyCode::rightArrow;
    case Qt::Key_Down:
        return KeyCode::downArrow;
    case Qt::Key_Up:
        return KeyCode::upArrow;
    default:
        return std::nullopt;
    }
}

KeyPressMonitor::KeyPressMonitor(QWidget& view, std::vector<std::uint16_t> keyCodes, std::function<void()> action)
    : QObject(&view), view_(&view), keyCodes_(std::move(keyCodes)), action_(std::move(action)) {
    QCoreApplication::instance()->installEventFilter(this);
}

KeyPressMonitor::~KeyPressMonitor() {
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
}

bool KeyPressMonitor::eventFilter(QObject* watched, QEvent* event) {
    // A key reaches the application twice, at its window and then at the
    // focused widget; the widget's delivery is the one every key has.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() || !view_ || !view_->isVisible()) {
        return false;
    }
    // An open pop-up (a picker's list, a menu) is where the eye is: its keys
    // are its own, even over the topmost sheet, and so is the key that closes
    // it, which reaches its list once more after it closed.
    const QWidget* receiverWindow = static_cast<const QWidget*>(watched)->window();
    const QWidget* popUp =
        receiverWindow->windowType() == Qt::Popup ? receiverWindow : QApplication::activePopupWidget();
    if (popUp && !popUp->isAncestorOf(view_)) {
        return false;
    }
    const std::optional<std::uint16_t> code = keyCode(static_cast<const QKeyEvent&>(*event));
    if (!code || std::find(keyCodes_.begin(), keyCodes_.end(), *code) == keyCodes_.end()) {
        return false;
    }
    // The action may end the view and with it this monitor.
    const std::function<void()> action = action_;
    action();
    return true;
}

KeyPressMonitor* onKeyPress(QWidget& view, std::vector<std::uint16_t> keyCodes, std::function<void()> perform) {
    return new KeyPressMonitor(view, std::move(keyCodes), std::move(perform));
}

} // namespace peliko
