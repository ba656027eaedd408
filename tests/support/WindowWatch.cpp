/*
 * Follows top-level windows over an xcb connection of its own by selecting events on the root
 * window. The waiting methods take events one at a time through nextEvent(), which polls xcb and
 * otherwise sits in a Qt event loop until the socket has data or time runs out. They share one
 * queue: an event that one method skips is gone for the others. withholdMaps() has to succeed
 * before waitForWithheldWindow() can receive map requests.
 */
#include "WindowWatch.h"

#include <xcb/xcb.h>

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace peliko::test {
namespace {

// xcb hands replies and errors over as malloc memory that the caller frees, hence the std::free
// deleter.
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, void (*)(void*)>;

std::uint32_t atom(xcb_connection_t* connection, const char* name) {
    const ReplyPointer<xcb_intern_atom_reply_t> reply{
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr),
        &std::free};
    return reply ? reply->atom : static_cast<std::uint32_t>(XCB_ATOM_NONE);
}

using Event = std::unique_ptr<xcb_generic_event_t, void (*)(void*)>;

// The next event, or none once the deadline has passed.
Event nextEvent(xcb_connection_t* connection, std::chrono::steady_clock::time_point deadline) {
    xcb_flush(connection);
    while (xcb_connection_has_error(connection) == 0) {
        // Polled before any wait, because an event read along with an earlier reply already lies
        // in xcb's queue and would not make the socket readable again.
        if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            return Event(event, &std::free);
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Cut to whole milliseconds, so 0.6 ms left counts as none; events already queued are
        // still returned after the deadline.
        if (left.count() <= 0) {
            break;
        }
        // Waiting in the event loop lets the programs under test go on
        // writing: one whose output pipe fills stops.
        QEventLoop waiting;
        QSocketNotifier readable(xcb_get_file_descriptor(connection), QSocketNotifier::Read);
        QObject::connect(&readable, &QSocketNotifier::activated, &waiting, &QEventLoop::quit);
        QTimer::singleShot(left, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    return Event(nullptr, &std::free);
}

} // namespace

WindowWatch::WindowWatch(const XvfbDisplay& display)
    : connection_(xcb_connect(qPrintable(display.name()), nullptr)) {
    if (!isConnected()) {
        return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // The atom() calls below wait for replies, and the server handles requests in order, so this
    // selection is in force when the constructor returns.
    xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
    nameAtom_ = atom(connection_, "_NET_WM_NAME");
    textAtom_ = atom(connection_, "UTF8_STRING");
}

WindowWatch::~WindowWatch() { xcb_disconnect(connection_); }

bool WindowWatch::isConnected() const { return xcb_connection_has_error(connection_) == 0; }

std::optional<QString> WindowWatch::waitForMappedWindow(const QString& name, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (const Event event = nextEvent(connection_, end)) {
        // The top bit only marks events another client sent with SendEvent; masking it leaves the
        // type.
        if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) {
            continue;
        }
        const xcb_window_t window = reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window;
        if (windowName(window) == name) {
            return QString::number(window);
        }
    }
    return std::nullopt;
}

bool WindowWatch::waitForUnmap(const QString& window, std::chrono::milliseconds deadline) {
    const xcb_window_t watched = window.toUInt();
    // The root's events have been heard since the watch began, so an unmap
    // before this call is still queued; asking the window's state as well
    // covers one the queue has already given up.
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes{
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, watched), nullptr),
        &std::free};
    // A window already destroyed yields an error instead of attributes, which leaves the pointer
    // null.
    if (!attributes || attributes->map_state == XCB_MAP_STATE_UNMAPPED) {
        return true;
    }
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (const Event event = nextEvent(connection_, end)) {
        const auto type = event->response_type & 0x7F;
        if ((type == XCB_UNMAP_NOTIFY &&
             reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window == watched) ||
            (type == XCB_DESTROY_NOTIFY &&
             reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == watched)) {
            return true;
        }
    }
    return false;
}

bool WindowWatch::withholdMaps() {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    // The new mask replaces the old one, so it names the notify bit again to keep map and unmap
    // events coming. The server grants redirect to one client at a time and answers others with an
    // error.
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    const ReplyPointer<xcb_generic_error_t> error{
        xcb_request_check(connection_,
                          xcb_change_window_attributes_checked(connection_, screen->root, XCB_CW_EVENT_MASK, &mask)),
        &std::free};
    return !error;
}

// A window may be named only after its mapping was asked: each withheld
// window is watched for its name until the one sought comes.
std::optional<QString> WindowWatch::waitForWithheldWindow(const QString& name, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (const Event event = nextEvent(connection_, end)) {
        xcb_window_t window = XCB_WINDOW_NONE;
        switch (event->response_type & 0x7F) {
        case XCB_MAP_REQUEST: {
            window = reinterpret_cast<const xcb_map_request_event_t*>(event.get())->window;
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // Selected before the name is read below: a name set earlier is found by that read, a
            // later one brings a property event.
            xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* changed = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if (changed->atom == nameAtom_) {
                window = changed->window;
            }
            break;
        }
        default:
            break;
        }
        // A window mapped while unnamed fails here on its map request, then is tried again when
        // _NET_WM_NAME changes.
        if (window != XCB_WINDOW_NONE && windowName(window) == name) {
            return QString::number(window);
        }
    }
    return std::nullopt;
}

// Asks for at most 256 units of four bytes, so 1024 bytes of name. An unset property gives an
// empty string, a vanished window a null one.
QString WindowWatch::windowName(std::uint32_t window) {
    const ReplyPointer<xcb_get_property_reply_t> name{
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, nameAtom_, textAtom_, 0, 256),
                               nullptr),
        &std::free};
    if (!name) {
        return {};
    }
    return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name.get())),
                             xcb_get_property_value_length(name.get()));
}

} // namespace peliko::test
