#include "MainWindow.h"

#include <QApplication>

namespace peliko {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent, Qt::Window) {}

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
