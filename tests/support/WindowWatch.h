#pragma once

#include "XvfbDisplay.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

struct xcb_connection_t;

namespace peliko::test {

// The windows an X display maps and unmaps, heard from the moment the watch
// is made, so that a window that comes and goes in between is not missed.
// For windows a search by name cannot see, such as a Qt pop-over, which
// carries its name only as _NET_WM_NAME. Identifiers are xdotool's decimals.
class WindowWatch {
public:
    explicit WindowWatch(const XvfbDisplay& display);
    ~WindowWatch();
    WindowWatch(const WindowWatch&) = delete;
    WindowWatch& operator=(const WindowWatch&) = delete;

    bool isConnected() const;

    // The next window mapped since the watch was made, or since the window
    // this last returned, whose name reads exactly `name`.
    std::optional<QString> waitForMappedWindow(const QString& name,
                                               std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // True once the window is off screen: unmapped or destroyed, now or before.
    bool waitForUnmap(const QString& window, std::chrono::milliseconds deadline = std::chrono::seconds(30));

    // From now on the watch stands in for a window manager that keeps every
    // window it is asked to map off screen, as one that opens a program on
    // another workspace or minimised: the requests reach the watch, which
    // leaves the windows unmapped. False when another client manages them.
    bool withholdMaps();
    // The next window since withholdMaps(), or since the window this last
    // returned, whose mapping was asked and withheld and whose name reads
    // exactly `name`.
    std::optional<QString> waitForWithheldWindow(const QString& name,
                                                 std::chrono::milliseconds deadline = std::chrono::seconds(30));

private:
    QString windowName(std::uint32_t window);

    xcb_connection_t* connection_;
    std::uint32_t nameAtom_ = 0;
    std::uint32_t textAtom_ = 0;
};

} // namespace peliko::test
