/*
 * Checks the Xvfb helpers against real processes. The fixture starts a display, then the probe
 * program on it, then finds the probe's window; its tests drive that window with xdotool or
 * XTestMouse and read the result from the probe's output, its exit or a screenshot. The plain
 * tests need no probe and cover the display itself: separate numbers, state kept between clients,
 * a search that times out and a saved screenshot.
 */
#include "tests/support/DisplayProgram.h"
#include "tests/support/XTestMouse.h"
#include "tests/support/XdoTool.h"
#include "tests/support/XvfbDisplay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

namespace peliko::test {
namespace {

const QColor kProbeBackground(0x33, 0x99, 0x66);

// Counts exact matches only, so a blended or slightly different shade is left out.
qsizetype pixelsOf(const QImage& image, const QColor& colour) {
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// The probe's window on a display of its own, found as a person finds it.
class XvfbProbeWindow : public ::testing::Test {
protected:
    // A failed ASSERT here keeps GoogleTest from running the test body, so the bodies can
    // dereference window_ unchecked.
    void SetUp() override {
        ASSERT_TRUE(display_.isRunning()) << display_.errorString().toStdString();
        ASSERT_TRUE(probe_.start()) << probe_.errorString().toStdString();
        window_ = person_.findWindow(QStringLiteral("^Xvfb probe$"));
        ASSERT_TRUE(window_) << person_.errorString().toStdString();
    }

    static constexpr QPoint kDoneButton{70, 90};

    // Declared first because the probe and person_ are built from it; members go in reverse order,
    // so the probe is destroyed before its server.
    XvfbDisplay display_{QSize(640, 480)};
    DisplayProgram probe_{display_, QStringLiteral(PELIKO_XVFB_PROBE)};
    XdoTool person_{display_};
    std::optional<QString> window_;
};

// The probe window is typed into and clicked from outside, as a person would.
TEST_F(XvfbProbeWindow, TypesIntoAWindowClicksItsButtonAndSeesItOnTheScreen) {
    // The second click finds the pointer already in place, the case in which a synchronous xdotool
    // move could wait for ever.
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(person_.click(*window_, QPoint(150, 25))) << "twice at the same place: "
                                                              << person_.errorString().toStdString();
    }
    ASSERT_TRUE(person_.type(*window_, QStringLiteral("hello there"))) << person_.errorString().toStdString();
    // BackSpace turns "hello there" into "hello ther", and E makes it "hello therE".
    ASSERT_TRUE(person_.pressKeys(*window_, {QStringLiteral("BackSpace"), QStringLiteral("E")}))
        << person_.errorString().toStdString();
    ASSERT_TRUE(probe_.waitForOutput("hello therE\n")) << probe_.output().toStdString();

    const QImage screen = display_.screenshot();
    ASSERT_EQ(screen.size(), QSize(640, 480));
    // 300 * 120 / 2 is 18000, so more than that many pixels must have the background colour.
    EXPECT_GT(pixelsOf(screen, kProbeBackground), 300 * 120 / 2) << "the probe's window is on the screen";

    ASSERT_TRUE(person_.click(*window_, kDoneButton)) << person_.errorString().toStdString();
    ASSERT_TRUE(probe_.waitForExit());
    EXPECT_TRUE(probe_.exitedCleanly());
    EXPECT_TRUE(probe_.output().endsWith("hello therE\ndone\n")) << probe_.output().toStdString();
}

TEST_F(XvfbProbeWindow, TheTestExtensionsMouseClicksAWindowsButton) {
    XTestMouse mouse(display_);
    // Window 0 is no window to X, so translating the coordinates fails and no input is sent.
    EXPECT_FALSE(mouse.click(0, kDoneButton)) << "no window";
    ASSERT_TRUE(mouse.click(window_->toUInt(), kDoneButton));
    ASSERT_TRUE(probe_.waitForExit());
    EXPECT_EQ(probe_.output().toStdString(), "done\n");
}

// The session buses on the display: the processes of a bus started for it.
QStringList sessionBusesOn(const XvfbDisplay& display) {
    QStringList found;
    // Compared with whole entries below, so display :1 does not match a process on :10.
    const QByteArray displayEntry = "DISPLAY=" + display.name().toUtf8();
    for (const QString& process : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(process));
        QFile environment(QStringLiteral("/proc/%1/environ").arg(process));
        // Skips folders of /proc that are no processes, processes that have ended and those whose
        // environment may not be read.
        if (!commandLine.open(QIODevice::ReadOnly) || !environment.open(QIODevice::ReadOnly)) {
            continue;
        }
        // Arguments are separated by NUL bytes; the first is the program, with or without its
        // path.
        const QByteArray program = commandLine.readAll().split('\0').constFirst();
        if ((program.endsWith("dbus-launch") || program.endsWith("dbus-daemon")) &&
            environment.readAll().split('\0').contains(displayEntry)) {
            found << QString::fromLocal8Bit(program);
        }
    }
    return found;
}

TEST_F(XvfbProbeWindow, StartsNoSessionBusForItsDisplay) {
    // Answered only once the probe's event loop runs, well after its bus would have been asked for.
    ASSERT_TRUE(person_.click(*window_, QPoint(150, 25))) << person_.errorString().toStdString();
    const QStringList buses = sessionBusesOn(display_);
    EXPECT_TRUE(buses.isEmpty()) << buses.join(QLatin1Char(' ')).toStdString();
}

TEST(XvfbDriving, TwoDisplaysAtOnceGetTheirOwnNumbers) {
    // Both live to the end of the test, so the second server starts while the first still holds
    // its number.
    const XvfbDisplay first;
    const XvfbDisplay second;
    ASSERT_TRUE(first.isRunning() && second.isRunning());
    EXPECT_NE(first.name(), second.name());
}

// A server that reset when its last client left would refuse a client that
// came meanwhile, such as the next program of a test; a reset clears what
// the clients left on the root window, which shows it whenever it came.
TEST(XvfbDriving, KeepsWhatItsLastClientLeftAfterThatClientHasGone) {
    const XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    // With create false the atom is only looked up: a server that had reset would have forgotten
    // it and give none, and the property read would then fail.
    const auto markOf = [](xcb_connection_t* connection, bool create) {
        constexpr std::string_view kName = "PELIKO_TEST_MARK";
        const auto cookie =
            xcb_intern_atom(connection, create ? 0 : 1, static_cast<std::uint16_t>(kName.size()), kName.data());
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply{
            xcb_intern_atom_reply(connection, cookie, nullptr), &std::free};
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };

    xcb_connection_t* first = xcb_connect(qPrintable(display.name()), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(first)).data->root;
    const xcb_atom_t mark = markOf(first, true);
    ASSERT_NE(mark, static_cast<xcb_atom_t>(XCB_ATOM_NONE));
    xcb_change_property(first, XCB_PROP_MODE_REPLACE, root, mark, XCB_ATOM_STRING, 8, 4, "kept");
    // Waits for a reply, which proves the server has handled the property change; requests still
    // buffered at xcb_disconnect() would be lost.
    std::free(xcb_get_input_focus_reply(first, xcb_get_input_focus(first), nullptr));
    xcb_disconnect(first);
    // Long enough for a reset to have run.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    xcb_connection_t* second = xcb_connect(qPrintable(display.name()), nullptr);
    ASSERT_EQ(xcb_connection_has_error(second), 0);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property{
        xcb_get_property_reply(second, xcb_get_property(second, 0, root, markOf(second, false), XCB_ATOM_STRING, 0, 4),
                               nullptr),
        &std::free};
    ASSERT_TRUE(property);
    EXPECT_EQ(std::string_view(static_cast<const char*>(xcb_get_property_value(property.get())),
                               static_cast<std::size_t>(xcb_get_property_value_length(property.get()))),
              "kept");
    xcb_disconnect(second);
}

TEST(XvfbDriving, ASearchForAWindowThatNeverComesEndsAtItsDeadline) {
    const XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    XdoTool person(display);
    // search --sync does not give up by itself, so run() has to end it after 300 ms and set the
    // error.
    EXPECT_EQ(person.findWindow(QStringLiteral("^nothing$"), std::chrono::milliseconds(300)), std::nullopt);
    EXPECT_FALSE(person.errorString().isEmpty());
}

TEST(XvfbDriving, SavesTheScreenAsPng) {
    const XvfbDisplay display(QSize(320, 200));
    ASSERT_TRUE(display.isRunning());
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.png"));
    ASSERT_TRUE(display.saveScreenshot(path));
    const QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(320, 200));
    // No client has drawn anything, so any pixel shows the root window, black through Xvfb's -br
    // option.
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(Qt::black)) << "an empty screen with a black root window";
}

} // namespace
} // namespace peliko::test
