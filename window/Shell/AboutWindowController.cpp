/*
 * Makes the About window once, hidden, and brings it to the front on each request. The window has
 * no parent, so the unique_ptr alone owns it, and its layout and view go with it.
 */
#include "AboutWindowController.h"

#include "window/Shell/AboutApp.h"
#include "window/Views/MainWindow.h"
#include "window/Views/WindowLevel.h"

#include <QRect>
#include <QVBoxLayout>

namespace peliko {

AboutWindowController::AboutWindowController()
    : window_(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)) {
    window_->setFixedSize(400, 300);
    window_->setWindowTitle(QString());
    auto* content = new QVBoxLayout(window_.get());
    content->setContentsMargins(0, 0, 0, 0);
    content->addWidget(new AboutApp(window_.get()));
    setWindowLevel(*window_, WindowLevel::aboveOthers);
}

AboutWindowController::~AboutWindowController() = default;

void AboutWindowController::showWindow() {
    // A window already on screen stays where the user has put it. With the main window's contents
    // centred at (600, 500), a hidden one has its contents placed from (401, 351).
    if (const MainWindow* main = MainWindow::find(); main && !window_->isVisible()) {
        // The contents are placed, not the frame, whose size is known only on screen.
        QRect place(QPoint(), window_->size());
        place.moveCenter(main->geometry().center());
        window_->setGeometry(place);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace peliko
