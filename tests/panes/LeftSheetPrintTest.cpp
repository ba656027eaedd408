/*
 * Leaves a copies or colour field in a state that calls for its warning sheet, goes away without
 * confirming the sheet, and then expects Print to work. The paths are functions run as test
 * parameters: they connect the printer, empty a field and leave it by a tab, a reset or a
 * connection. What links them is the static EventHandler::showSheet, which holds the print back
 * while it is true and so has to be false once the field is gone. Colour passes run in real time
 * and must settle before the virtual clock is advanced for the print.
 */
#include "core/Model/ColorGradientValue.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/NotificationSender.h"
#include "imaging/ImageProcessingViewModel.h"
#include "panes/ColorCorrection/ColorRow.h"
#include "panes/ColorCorrection/ColorSettings.h"
#include "panes/ColorCorrection/SliderTextField.h"
#include "panes/PrintSettings/PrintingPreferencesItem.h"
#include "panes/PrintSettings/StepperTextField.h"
#include "panes/TabPanes.h"
#include "tests/support/EventLoop.h"
#include "tests/window/PrintFlowFixture.h"
#include "window/MainView/MainTabView.h"
#include "window/MainView/PrintJob.h"
#include "window/MainView/TabStrip.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace peliko {
namespace {

using namespace std::chrono_literals;

// The numbers serve both as the index of a segment in the tab strip and as the model's
// tabSelection(), so they must follow the strip's order.
enum Tab : int { bluetooth = 0, printSettings = 1, colorCorrection = 2 };

// The main view with the real panes and the print bar, on the simulated
// printer in virtual time: a sheet of a field left without its OK, and then Print.
class LeftSheetPrintTest : public test::PrintFlowFixture {
public:
    LeftSheetPrintTest() : view_(new MainTabView(model_, panes_, service_, PrintJob{jobImage(), false}, &window_)) {
        view_->setPrintBar(bar_);
        view_->setGeometry(0, 0, MainTabView::kWidth, MainTabView::kHeight);
        view_->show();
        // Without an active window the fields would get no keyboard focus, and leaving them would
        // end no editing.
        QApplication::setActiveWindow(&window_);
        test::settleEvents();
    }

    void clickTab(int tab) {
        QTest::mouseClick(view_->tabStrip().segment(tab), Qt::LeftButton);
        settleWithPanesGone();
    }

    // The event loop's turns, the deletion of the panes left included.
    static void settleWithPanesGone() {
        test::settleEvents();
        // Processing events does not by itself carry out a deleteLater() made at the same loop
        // level, so the deferred deletions are sent explicitly. Until then the old pane and its
        // field still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The field, focused and emptied as the person's keys leave it.
    static void empty(QLineEdit& field) {
        // Focus comes first, so that leaving the field later counts as the end of an edit. The
        // text is deleted by a key, because setting it from code would not count as typing.
        field.setFocus();
        field.selectAll();
        QTest::keyClick(&field, Qt::Key_Delete);
        test::settleEvents();
    }

    // A colour pass a path started runs on threads of its own, outside
    // virtual time; the print waits for it, and so does the test.
    void waitForColourPasses() {
        // The check comes before the wait: if the passes have already settled no signal will
        // follow, and the wait would run its full 30 seconds and fail.
        if (model_.viewModel().hasPendingPass()) {
            QSignalSpy settled(&model_.viewModel(), &ImageProcessingViewModel::passesSettled);
            ASSERT_TRUE(settled.wait(30000));
        }
    }

    // The cast is unchecked, so this may be called just while the print-settings tab is the one
    // shown.
    QLineEdit& copiesField() const {
        return *static_cast<PrintingPreferencesItem*>(view_->pane())->copiesField()->lineEdit();
    }
    // Valid just while the colour tab is shown, for the same reason; row 0 is the cyan-red one.
    SliderTextField& cyanRedField() const {
        return *static_cast<ColorSettings*>(view_->pane())->colorRow(0)->textField();
    }

    using PrintFlowFixture::bar_;
    using PrintFlowFixture::connectPrinter;
    using PrintFlowFixture::model_;

private:
    TabPanes panes_{service_};
    // A child of window_, which deletes it; panes_ is declared before it because the view is built
    // from it.
    MainTabView* view_;
};

struct LeftSheetPath {
    const char* name;
    std::function<void(LeftSheetPrintTest&)> leave;
};

void PrintTo(const LeftSheetPath& path, std::ostream* out) { *out << path.name; }

class LeftSheetPrintPathTest : public LeftSheetPrintTest, public testing::WithParamInterface<LeftSheetPath> {};

// Whatever way a sheet went, the print is no longer held back: Print prints.
TEST_P(LeftSheetPrintPathTest, PrintStartsAfterTheSheetWent) {
    GetParam().leave(*this);
    // An ASSERT inside the path leaves the path's function alone, so the test has to ask for a
    // failure and stop itself.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(EventHandler::showSheet);
    waitForColourPasses();
    ASSERT_FALSE(HasFatalFailure());

    pressPrintAndWait();
    EXPECT_TRUE(model_.printerStatusInstance().spinnerFlag()) << "the print process went past its refusal";
    // Virtual time, long enough for the whole print: one picture reaches the printer and the
    // application exits once with status 0.
    scheduler_.advance(60s);
    EXPECT_EQ(printer_.model().receivedImages().size(), 1u);
    EXPECT_EQ(exit_.statuses(), std::vector<int>{0});
}

// A colour field of the colour tab holding `text`, left by a click on the print-settings tab.
LeftSheetPath colourFieldLeftByATab(const char* name, const char* text) {
    // The lambda keeps the pointer and not a copy of the text, so callers must pass text that
    // lives as long as the tests, as string literals do.
    return {name, [text](LeftSheetPrintTest& test) {
                test.connectPrinter();
                test.clickTab(colorCorrection);
                QLineEdit& field = *test.cyanRedField().lineEdit();
                test.empty(field);
                QTest::keyClicks(&field, QString::fromLatin1(text));
                test::settleEvents();
                test.clickTab(printSettings);
            }};
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LeftSheetPrintPathTest,
    testing::Values(
        LeftSheetPath{"EmptiedCopiesLeftByATab",
                      [](LeftSheetPrintTest& test) {
                          test.connectPrinter();
                          ASSERT_EQ(test.model_.tabSelection(), printSettings);
                          test.empty(test.copiesField());
                          test.clickTab(bluetooth);
                          // The emptied field was put back to 1 as it was left, so the print has a
                          // valid count.
                          EXPECT_EQ(test.model_.imageSettings().copyCount(), 1);
                      }},
        colourFieldLeftByATab("EmptyColourLeftByATab", ""), colourFieldLeftByATab("MinusLeftByATab", "-"),
        colourFieldLeftByATab("DoubleZeroLeftByATab", "00"),
        LeftSheetPath{"EmptiedColourThenTheBarsReset",
                      [](LeftSheetPrintTest& test) {
                          // Starts away from 0, so that the check at the end proves the reset took
                          // place.
                          test.model_.colorGradientValues().setValueCR(12);
                          test.connectPrinter();
                          test.clickTab(colorCorrection);
                          test.empty(*test.cyanRedField().lineEdit());
                          QTest::mouseClick(test.bar_->backToDefaultButton(), Qt::LeftButton);
                          test::settleEvents();
                          EXPECT_EQ(test.model_.colorGradientValues().valueCR(), 0);
                      }},
        LeftSheetPath{"ColourSheetUpAtTheSwitchAfterAConnection",
                      [](LeftSheetPrintTest& test) {
                          test.clickTab(colorCorrection);
                          test.empty(*test.cyanRedField().lineEdit());
                          // Ends the editing while the pane stays, which brings the sheet up; the
                          // two asserts make sure it is up before the connection.
                          test.cyanRedField().lineEdit()->clearFocus();
                          test::settleEvents();
                          ASSERT_TRUE(test.cyanRedField().showSheet());
                          ASSERT_TRUE(EventHandler::showSheet);
                          // Connecting moves the view to the print settings, which removes the
                          // colour pane together with its open sheet; the flag must go with them.
                          test.connectPrinter();
                          LeftSheetPrintTest::settleWithPanesGone();
                          EXPECT_EQ(test.model_.tabSelection(), printSettings);
                      }}),
    [](const testing::TestParamInfo<LeftSheetPath>& info) { return std::string(info.param.name); });

} // namespace
} // namespace peliko
