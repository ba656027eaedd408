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
// A window already on screen keeps its place, its native window and its pop-ups.
void setWindowLevel(QWidget& window, WindowLevel level);

} // namespace peliko
