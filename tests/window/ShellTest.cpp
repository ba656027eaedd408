/*
 * Starts the application's delegate with a job that is not there and checks what the user then
 * meets: the main window, the menu, the About window and the ways to end. The launch is done in
 * the fixture's constructor, so each test begins with the main window up. The tests of an ending
 * run the real event loop and compare the status that exec() returns.
 */
#include "core/Strings.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainTabView.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/PaneFactory.h"
#include "window/Shell/AboutWindowController.h"
#include "window/Shell/AppDelegate.h"
#include "window/Views/MainWindow.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace peliko {
namespace {

// The application started for a job that is not there (its alert comes up).
class ShellTest : public testing::Test {
protected:
    // The members are built before this body runs, so the delegate already has its arguments and
    // pane factory.
    ShellTest() { delegate_.applicationDidFinishLaunching(); }

    MainWindow& window() const { return *delegate_.mainWindow(); }

    // Runs the application's event loop until the application ends; `act`
    // runs once the loop is running. A deadline only catches a hang.
    int runUntilEnd(const std::function<void()>& act) {
        // A zero timer fires only once the loop runs. Quitting before exec() would have no effect,
        // and the loop would run on until the deadline.
        QTimer::singleShot(0, act);
        QTimer deadline;
        deadline.setSingleShot(true);
        // 99 is neither of the statuses the tests expect, 0 and 255, so a hang after 20 seconds
        // fails the comparison.
        QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        deadline.start(20000);
        return QApplication::exec();
    }

    // Declared before the delegate, which is given it on construction, and therefore destroyed
    // after it.
    PlaceholderPaneFactory panes_;
    AppDelegate delegate_{LaunchArguments{"missing", {"peliko-printer-driver", "missing", "2"}}, panes_};
};

TEST_F(ShellTest, TheMainWindowIsFixedAboveOrdinaryWindowsAndTitled) {
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().level(), WindowLevel::aboveOthers);
    EXPECT_EQ(window().windowTitle(), Strings::titles());
    // Equal limits leave the user no size to choose.
    EXPECT_EQ(window().minimumSize(), window().maximumSize());
    EXPECT_EQ(delegate_.mainView()->size(), QSize(512, 610));
    // Keeps only the four title bar bits, so that other flags, such as the one for staying on top,
    // do not disturb the comparison.
    const Qt::WindowFlags buttons = window().windowFlags() & (Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                                              Qt::WindowMinimizeButtonHint |
                                                              Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(buttons, Qt::WindowTitleHint | Qt::WindowCloseButtonHint) << "no minimise or maximise";
}

TEST_F(ShellTest, TheMenuHoldsAboutAndQuitWithItsKey) {
    const auto* bar = window().findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->actions().size(), 1);
    const QList<QAction*> items = bar->actions().front()->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0]->text(), AppDelegate::kAboutTitle);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2]->text(), AppDelegate::kQuitTitle);
    EXPECT_EQ(items[2]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(ShellTest, AboutTwiceShowsTheSameWindowAgainAndClosingItKeepsItForTheNextTime) {
    delegate_.aboutApp();
    AboutWindowController* about = delegate_.aboutWindowController();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->window().isVisible());
    EXPECT_EQ(about->window().size(), QSize(400, 300));
    EXPECT_EQ(windowLevel(about->window()), WindowLevel::aboveOthers);
    const QList<QLabel*> labels = about->window().findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel* label) { return !label->pixmap().isNull(); }))
        << "the About window shows its picture";
    // Closing must only hide the window: the same controller and its window are used again below.
    about->window().close();
    EXPECT_FALSE(about->window().isVisible());
    delegate_.aboutApp();
    EXPECT_EQ(delegate_.aboutWindowController(), about);
    EXPECT_TRUE(about->window().isVisible());
}

TEST_F(ShellTest, TheAboutWindowOpensCentredOnTheMainWindowWhereverThatIs) {
    // Two places, because a position worked out once and kept would pass with the first and fail
    // with the second.
    for (const QPoint mainAt : {QPoint(40, 30), QPoint(300, 200)}) {
        window().move(mainAt);
        delegate_.aboutApp();
        const QWidget& about = delegate_.aboutWindowController()->window();
        EXPECT_EQ(about.geometry().center(), window().geometry().center()) << mainAt.x();
        about.window()->close();
    }
}

// The ways the application ends without a print, with their statuses.
TEST_F(ShellTest, QuitEndsWithZero) {
    EXPECT_EQ(runUntilEnd([this] { delegate_.quitApp(); }), 0);
}

TEST_F(ShellTest, ClosingTheMainWindowEndsWithZero) {
    EXPECT_EQ(runUntilEnd([this] { window().close(); }), 0);
}

TEST_F(ShellTest, TheUnidentifiedErrorAlertsReturnEndsWithTheFailureStatus) {
    NotificationHandler& alerts = delegate_.model()->notificationHandler();
    // The queued connection presses the key from the event loop, after the signal's emission is
    // over. A direct call would run inside the emission, when the alert may not be the active
    // modal widget yet.
    QObject::connect(&alerts, &NotificationHandler::showBLEErrorChanged, &alerts, [] {
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Return);
    }, Qt::QueuedConnection);
    // Nothing to do here: the job that is not there raises the alert by itself, and the connection
    // above answers it.
    EXPECT_EQ(runUntilEnd([] {}), 255);
}

} // namespace
} // namespace peliko
