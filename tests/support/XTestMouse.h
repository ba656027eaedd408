#pragma once

#include "XvfbDisplay.h"

#include <QPoint>

#include <cstdint>

struct xcb_connection_t;

namespace peliko::test {

// The mouse of an Xvfb display, moved and pressed through the server's test
// extension on a connection of its own. A click has reached the server when
// the call returns and no program is started for it, so a benchmark that
// times what a click sets off can start its clock at the click: xdotool, a
// process of its own, lands its click some 15 ms after it starts and ends
// some 100 ms after that.
class XTestMouse {
public:
    explicit XTestMouse(const XvfbDisplay& display);
    ~XTestMouse();
    XTestMouse(const XTestMouse&) = delete;
    XTestMouse& operator=(const XTestMouse&) = delete;

    // A left click at `position` in the window's own coordinates. False when
    // the window is unknown or the server has no test extension.
    bool click(std::uint32_t window, QPoint position);

private:
    xcb_connection_t* connection_;
};

} // namespace peliko::test
