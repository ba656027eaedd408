#pragma once

class QWidget;

namespace peliko {

// Where a window stands among the desktop's windows. Every level above normal
// keeps the window above ordinary windows (Qt::WindowStaysOnTopHint); window
// managers know no finer order.
enum class WindowLevel : int {
    normal = 0,
    floating = 3,
    aboveOthers = 101,
};

WindowLevel windowLevel(const QWidget& window);
// A visible window is shown again at the same place, since changing the hint
// makes the window system take the window down.
void setWindowLevel(QWidget& window, WindowLevel level);

} // namespace peliko
