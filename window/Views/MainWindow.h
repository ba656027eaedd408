#pragma once

#include "window/Views/WindowLevel.h"

#include <QWidget>

namespace peliko {

// The application's main window: the one fixed-size window that holds the
// main view. Code that must act on "the main window" finds it among the
// application's windows rather than through a stored pointer.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

    // The application's main window, or none while it has none.
    static MainWindow* find();

    WindowLevel level() const { return windowLevel(*this); }
    void setLevel(WindowLevel level) { setWindowLevel(*this, level); }
};

// Puts the application's main window, when there is one, at `level`.
void setMainWindowLevel(WindowLevel level);

} // namespace peliko
