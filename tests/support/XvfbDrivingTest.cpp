#include "tests/support/DisplayProgram.h"
#include "tests/support/XTestMouse.h"
#include "tests/support/XdoTool.h"
#include "tests/support/XvfbDisplay.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace peliko::test {
namespace {

const QColor kProbeBackground(0x33, 0x99, 0x66);

qsizetype pixelsOf(const QImage& image, const QColor& colour) {
    qsizetype count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += image.pixelColor(x, y) == colour ? 1 : 0;
        }
    }
    return count;
}

// The probe window is typed into and clicked from outside, as a person would.
TEST(XvfbDriving, TypesIntoAWindowClicksItsButtonAndSeesItOnTheScreen) {
    XvfbDisplay display(QSize(640, 480));
    ASSERT_TRUE(display.isRunning()) << display.errorString().toStdString();
    DisplayProgram probe(display, QStringLiteral(PELIKO_XVFB_PROBE));
    ASSERT_TRUE(probe.start()) << probe.errorString().toStdString();

    XdoTool person(display);
    const auto window = person.findWindow(QStringLiteral("^Xvfb probe$"));
    ASSERT_TRUE(window) << person.errorString().toStdString();
    for (int click = 0; click < 2; ++click) {
        ASSERT_TRUE(person.click(*window, QPoint(150, 25))) << "twice at the same place: "
                                                            << person.errorString().toStdString();
    }
    ASSERT_TRUE(person.type(*window, QStringLiteral("hello there"))) << person.errorString().toStdString();
    ASSERT_TRUE(person.pressKeys(*window, {QStringLiteral("BackSpace"), QStringLiteral("E")}))
        << person.errorString().toStdString();
    ASSERT_TRUE(probe.waitForOutput("hello therE\n")) << probe.output().toStdString();

    const QImage screen = display.screenshot();
    ASSERT_EQ(screen.size(), QSize(640, 480));
    EXPECT_GT(pixelsOf(screen, kProbeBackground), 300 * 120 / 2) << "the probe's window is on the screen";

    ASSERT_TRUE(person.click(*window, QPoint(70, 90))) << person.errorString().toStdString();
    ASSERT_TRUE(probe.waitForExit());
    EXPECT_TRUE(probe.exitedCleanly());
    EXPECT_TRUE(probe.output().endsWith("hello therE\ndone\n")) << probe.output().toStdString();
}

TEST(XvfbDriving, TheTestExtensionsMouseClicksAWindowsButton) {
    XvfbDisplay display(QSize(640, 480));
    ASSERT_TRUE(display.isRunning()) << display.errorString().toStdString();
    DisplayProgram probe(display, QStringLiteral(PELIKO_XVFB_PROBE));
    ASSERT_TRUE(probe.start()) << probe.errorString().toStdString();
    XdoTool person(display);
    const auto window = person.findWindow(QStringLiteral("^Xvfb probe$"));
    ASSERT_TRUE(window) << person.errorString().toStdString();

    XTestMouse mouse(display);
    EXPECT_FALSE(mouse.click(0, QPoint(70, 90))) << "no window";
    ASSERT_TRUE(mouse.click(window->toUInt(), QPoint(70, 90)));
    ASSERT_TRUE(probe.waitForExit());
    EXPECT_EQ(probe.output().toStdString(), "done\n");
}

TEST(XvfbDriving, TwoDisplaysAtOnceGetTheirOwnNumbers) {
    const XvfbDisplay first;
    const XvfbDisplay second;
    ASSERT_TRUE(first.isRunning() && second.isRunning());
    EXPECT_NE(first.name(), second.name());
}

TEST(XvfbDriving, ASearchForAWindowThatNeverComesEndsAtItsDeadline) {
    const XvfbDisplay display;
    ASSERT_TRUE(display.isRunning());
    XdoTool person(display);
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
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(Qt::black)) << "an empty screen with a black root window";
}

} // namespace
} // namespace peliko::test
