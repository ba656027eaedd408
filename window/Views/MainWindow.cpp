#include "MainWindow.h"

#include <QApplication>

namespace peliko {

// A title and a close button only: the window has one fixed size, so it has
// nothing to maximise, and a minimised window would hide a print's alerts.
MainWindow::MainWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {}

MainWindow* MainWindow::find() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (auto* main = qobject_cast<MainWindow*>(window)) {
            return main;
        }
    }
    return nullptr;
}

void setMainWindowLevel(WindowLevel level) {
    if (MainWindow* window = MainWindow::find()) {
        window->setLevel(level);
    }
}

} // namespace peliko
