/*
 * Walks an installer window through its pages with mouse clicks on its two navigation buttons and
 * checks the heading, the buttons, the keyboard focus and the calls its panes receive. The fixture
 * gives the window two panes that write into one log owned by the fixture, and keeps plain
 * pointers to them so a test can change their answers. Taking the log also empties it, so an
 * expectation covers the calls since the last take. The pages run welcome, A, B, final page, so
 * three presses of Continue lead from the first to the last.
 */
#include "installer/InstallerLayout.h"
#include "installer/InstallerWindow.h"
#include "tests/installer/RecordingPane.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The installer's window with two recording panes, A and B.
class InstallerWindowTest : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::unique_ptr<InstallerPane>> panes;
        for (const char* name : {"A", "B"}) {
            auto pane = std::make_unique<RecordingPane>(name, log_);
            // The plain pointer has to be taken before the move below leaves pane null.
            panes_.push_back(pane.get());
            panes.push_back(std::move(pane));
        }
        window_ = std::make_unique<InstallerWindow>(std::move(panes));
        window_->show();
        // show() returns before the window is on screen. The wait runs the event loop until it is,
        // and a timeout ends the test here, before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    QPushButton* button(const char* name) const { return window_->findChild<QPushButton*>(QLatin1String(name)); }
    void press(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void pressContinue() { press("continueButton"); }
    void pressBack() { press("backButton"); }
    std::string heading() const {
        return window_->findChild<QLabel*>(QStringLiteral("heading"))->text().toStdString();
    }
    std::vector<std::string> takeLog() { return std::exchange(log_, {}); }

    // Declared before window_ and therefore destroyed after it, because the panes hold a reference
    // to this vector.
    std::vector<std::string> log_;
    std::vector<RecordingPane*> panes_;
    std::unique_ptr<InstallerWindow> window_;
};

TEST_F(InstallerWindowTest, WalksThroughThePanesAndBackTellingThemTheDirection) {
    EXPECT_EQ(heading(), "Welcome");
    EXPECT_FALSE(button("backButton")->isEnabled());
    EXPECT_THAT(takeLog(), IsEmpty()) << "the welcome page is no pane";

    pressContinue();
    EXPECT_EQ(heading(), "A");
    EXPECT_THAT(takeLog(), ElementsAre("A enter forward"));
    pressContinue();
    EXPECT_EQ(heading(), "B");
    // The order matters: the pane being left is asked first, and the next one is entered after it
    // has agreed.
    EXPECT_THAT(takeLog(), ElementsAre("A exit forward", "B enter forward"));
    pressContinue();
    EXPECT_EQ(heading(), "Finished");
    EXPECT_EQ(button("continueButton")->text().toStdString(), "Close");
    EXPECT_THAT(takeLog(), ElementsAre("B exit forward"));

    pressBack();
    EXPECT_EQ(heading(), "B");
    EXPECT_EQ(button("continueButton")->text().toStdString(), "Continue");
    EXPECT_THAT(takeLog(), ElementsAre("B enter backward"));
    pressBack();
    EXPECT_THAT(takeLog(), ElementsAre("B exit backward", "A enter backward"));
    pressBack();
    EXPECT_EQ(heading(), "Welcome");
    EXPECT_FALSE(button("backButton")->isEnabled());
    EXPECT_THAT(takeLog(), ElementsAre("A exit backward"));
}

TEST_F(InstallerWindowTest, APaneThatRefusesKeepsTheUserOnItInEitherDirection) {
    pressContinue();
    pressContinue();
    panes_[1]->allowsLeaving = false;
    // Drops the entries of the walk to B, so that the refusals below stand alone in the log.
    takeLog();

    pressContinue();
    pressBack();
    EXPECT_EQ(heading(), "B");
    // Both attempts reach the pane, each with its own direction, and neither is followed by an
    // enter, so a refusal moves nothing.
    EXPECT_THAT(takeLog(), ElementsAre("B exit forward", "B exit backward"));

    panes_[1]->allowsLeaving = true;
    pressBack();
    EXPECT_EQ(heading(), "A");
    EXPECT_THAT(takeLog(), ElementsAre("B exit backward", "A enter backward"));
}

TEST_F(InstallerWindowTest, CloseOnTheFinalPageEndsWithoutAskingThePanes) {
    // The three presses go from welcome to A, from A to B and from B to the final page.
    for (int page = 0; page < 3; ++page) {
        pressContinue();
    }
    takeLog();
    pressContinue();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_THAT(takeLog(), IsEmpty());
}

TEST_F(InstallerWindowTest, TheReachedPageTakesTheKeyboard) {
    // QApplication::focusWidget() is null while no window of the application is active, so the
    // focus checks need an active window first.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_EQ(QApplication::focusWidget(), button("continueButton")) << "the welcome page has no control";
    pressContinue();
    EXPECT_EQ(QApplication::focusWidget(), panes_[0]->field());
    pressContinue();
    EXPECT_EQ(QApplication::focusWidget(), panes_[1]->field());
    pressContinue();
    EXPECT_EQ(QApplication::focusWidget(), button("continueButton"));
}

// A person driving the installer from outside finds the buttons here.
TEST_F(InstallerWindowTest, ButtonsLieWhereTheLayoutSays) {
    EXPECT_EQ(window_->size(), InstallerLayout::kWindowSize);
    // childAt() gives the topmost visible child at a point, so this also fails if another widget
    // covers the button.
    EXPECT_EQ(window_->childAt(InstallerLayout::continueButtonCentre()), button("continueButton"));
    EXPECT_EQ(window_->childAt(InstallerLayout::backButtonCentre()), button("backButton"));
}

} // namespace
} // namespace peliko::test
