/*
 * Clicks by sending a move, a press and a release through the XTEST extension. click() first
 * checks the connection and the extension, then has the server translate the position to the root
 * window, and reports whether the release was accepted.
 */
#include "XTestMouse.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

namespace peliko::test {
namespace {

constexpr std::uint8_t kLeftButton = 1;

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, void (*)(void*)>;

} // namespace

XTestMouse::XTestMouse(const XvfbDisplay& display) : connection_(xcb_connect(qPrintable(display.name()), nullptr)) {}

XTestMouse::~XTestMouse() { xcb_disconnect(connection_); }

bool XTestMouse::click(std::uint32_t window, QPoint position) {
    if (xcb_connection_has_error(connection_) != 0) {
        return false;
    }
    // Owned by the connection, which caches it, so it is not freed here.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_test_id);
    if (!extension || !extension->present) {
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Fake motion takes root coordinates: with the window's origin at (100, 50), position (70, 90)
    // becomes (170, 140). An unknown window yields no reply.
    const ReplyPointer<xcb_translate_coordinates_reply_t> onScreen{
        xcb_translate_coordinates_reply(connection_,
                                        xcb_translate_coordinates(connection_, window, root,
                                                                  static_cast<std::int16_t>(position.x()),
                                                                  static_cast<std::int16_t>(position.y())),
                                        nullptr),
        &std::free};
    if (!onScreen) {
        return false;
    }
    // Detail 0 makes the motion absolute; it goes first because the press lands wherever the
    // pointer is.
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, onScreen->dst_x, onScreen->dst_y,
                        0);
    xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, kLeftButton, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    // Checked, so that the call returns once the server has taken all three.
    const ReplyPointer<xcb_generic_error_t> refused{
        xcb_request_check(connection_, xcb_test_fake_input_checked(connection_, XCB_BUTTON_RELEASE, kLeftButton,
                                                                   XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0)),
        &std::free};
    return !refused;
}

} // namespace peliko::test
