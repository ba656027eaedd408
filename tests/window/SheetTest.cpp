/*
 * Checks how sheets sit on their main window and how a click beside a text field ends its editing.
 * A sheet goes up with present() and comes down with dismiss(), and can be presented again after
 * that. The focus tests install removeFocusOnTap() on a window, click, and then turn the event
 * loop by hand, because the focus is cleared only there.
 */
#include "window/Views/FocusClearing.h"
#include "window/Views/MainWindow.h"
#include "window/Views/Sheet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace peliko {
namespace {

class SheetTest : public testing::Test {
protected:
    SheetTest() {
        main_.setGeometry(200, 150, 512, 610);
        main_.show();
    }

    Sheet* makeSheet(int width, int height) {
        // The main window owns the sheet, so the tests do not delete it.
        auto* sheet = new Sheet(&main_);
        sheet->setFixedSize(width, height);
        return sheet;
    }

    MainWindow main_;
};

TEST_F(SheetTest, ShowsFramelessAndWindowModalAtTheTopCentreOfItsWindow) {
    Sheet* sheet = makeSheet(400, 100);
    sheet->present();

    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(sheet->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // Centred across: (512 - 400) / 2 = 56 pixels right of the window's left edge at 200. The top
    // edges are both at 150.
    EXPECT_EQ(sheet->geometry(), QRect(200 + 56, 150, 400, 100));
}

TEST_F(SheetTest, EscapeAndAWindowCloseRequestLeaveItUpOnlyItsOwnDismissTakesItDown) {
    Sheet* sheet = makeSheet(300, 80);
    sheet->present();

    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    // close() returns false when the widget refuses the close event.
    EXPECT_FALSE(sheet->close());
    EXPECT_TRUE(sheet->isVisible());

    sheet->dismiss();
    EXPECT_FALSE(sheet->isVisible());
    sheet->present();
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(SheetTest, SeveralMayBeUpTheNewestOnTop) {
    Sheet* first = makeSheet(350, 100);
    Sheet* second = makeSheet(250, 60);
    first->present();
    second->present();

    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), second);
    second->dismiss();
    EXPECT_EQ(QApplication::activeModalWidget(), first);
}

TEST(FocusClearingTest, AClickOnTheViewEndsEditingOnTheNextTurnOfTheEventLoop) {
    MainWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* background = new QLabel(QStringLiteral("background"), &window);
    layout->addWidget(field);
    layout->addWidget(background);
    removeFocusOnTap(window);
    window.show();
    // A widget has the focus only while its window is the active one.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    int editingEnded = 0;
    QObject::connect(field, &QLineEdit::editingFinished, [&editingEnded] { ++editingEnded; });
    // Typing first makes this a real edit; whether a loss of focus emits editingFinished can
    // depend on the text having changed.
    QTest::keyClicks(field, QStringLiteral("3"));

    QTest::mouseClick(background, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus());

    QCoreApplication::processEvents();
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(editingEnded, 1);
}

TEST(FocusClearingTest, AClickTheFieldTakesItselfChangesNothing) {
    MainWindow window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    removeFocusOnTap(window);
    window.show();
    QApplication::setActiveWindow(&window);

    QTest::mouseClick(field, Qt::LeftButton);
    // Gives a queued clearing of the focus, if there were one, the chance to run before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(field->hasFocus());
}

} // namespace
} // namespace peliko
