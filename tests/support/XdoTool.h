#pragma once

#include "XvfbDisplay.h"

#include <QPoint>
#include <QSize>
#include <QStringList>

#include <chrono>
#include <optional>

namespace peliko::test {

// A person at the mouse and keyboard of an Xvfb display, through xdotool.
// Every call waits for xdotool to finish; its deadline only catches a hang.
// Without a window manager a window cannot be activated, so keys go to the
// window that was given the input focus.
class XdoTool {
public:
    explicit XdoTool(const XvfbDisplay& display) : display_(display.name()) {}

    // The first visible window whose name matches `name` (a regular
    // expression), waiting for one to appear.
    std::optional<QString> findWindow(const QString& name,
                                      std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // The window's size, its frame included.
    std::optional<QSize> windowSize(const QString& window);
    // A left click at `position` in the window's own coordinates.
    bool click(const QString& window, QPoint position);
    // The window gets the input focus.
    bool focus(const QString& window);
    // The window gets the input focus, then the keys (xdotool key names such
    // as "Down", "Return", "ctrl+a") are pressed one after the other.
    bool pressKeys(const QString& window, const QStringList& keys);
    // The window gets the input focus, then the text is typed.
    bool type(const QString& window, const QString& text);

    // What went wrong in the last call that failed.
    QString errorString() const { return error_; }

private:
    std::optional<QByteArray> run(const QStringList& arguments,
                                  std::chrono::milliseconds deadline = std::chrono::seconds(10));

    QString display_;
    QString error_;
};

} // namespace peliko::test
