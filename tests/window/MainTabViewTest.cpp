/*
 * Exercises the main window's view together with its model, with fakes for Bluetooth power,
 * process exit and panes. The fixture builds a view around a job, shows it and waits for jobRead;
 * a test then clicks, types or changes the model and looks at what the widgets and the model hold.
 * Tests of the reading itself pass a function that runs on another thread, steered by semaphores
 * or counters. The busy tests add a virtual scheduler, so that advancing time turns the indicator,
 * and count paints or compare screen pixels.
 */
#include "core/Model/PrinterStatusDisplay.h"
#include "core/Strings.h"
#include "imaging/JpegCodec.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SampleImages.h"
#include "tests/support/TestNames.h"
#include "tests/support/VirtualScheduler.h"
#include "tests/window/FakeBluetoothPower.h"
#include "tests/window/FakeCentral.h"
#include "tests/window/RecordingAnalytics.h"
#include "tests/window/WidgetPixels.h"
#include "window/Alerts/AlertSheets.h"
#include "window/Alerts/CustomAlertView.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainTabView.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/NotFilmSizeSheet.h"
#include "window/MainView/PaneFactory.h"
#include "window/MainView/PrintJob.h"
#include "window/MainView/StatusDisplay.h"
#include "window/MainView/TabStrip.h"
#include "window/PrintBar/PrinterStatus.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Views/BusyIndicator.h"
#include "window/Views/Sheet.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <vector>

namespace peliko {
namespace {

// Placeholder panes, counted as they are made.
class CountingPaneFactory final : public PaneFactory {
public:
    QWidget* makePane(int tab, MainViewModel& model, QWidget* parent) override {
        // Noted before delegating, so made lists the tabs in the order their panes were asked for.
        made.push_back(tab);
        return placeholders_.makePane(tab, model, parent);
    }
    std::vector<int> made;

private:
    PlaceholderPaneFactory placeholders_;
};

// Placeholder panes, each made only once the job's reading has begun or a
// few seconds have passed; whether it had begun is noted for each.
class PanesAfterTheJobsReading final : public PaneFactory {
public:
    explicit PanesAfterTheJobsReading(QSemaphore& readingBegun) : readingBegun_(readingBegun) {}
    QWidget* makePane(int tab, MainViewModel& model, QWidget* parent) override {
        // Waits up to five seconds and takes the permit. If the reading began only after the panes
        // were made, the wait would run out and note false. One release serves one pane, so a
        // second call would need a second release.
        readingHadBegun.push_back(readingBegun_.tryAcquire(1, 5000));
        return placeholders_.makePane(tab, model, parent);
    }
    std::vector<bool> readingHadBegun;

private:
    QSemaphore& readingBegun_;
    PlaceholderPaneFactory placeholders_;
};

// Keeps every paint event from the widget it filters.
class PaintSwallower final : public QObject {
protected:
    // Returning true stops an event before the widget gets it, so its paintEvent does not run;
    // other kinds of event pass.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Paint; }
};

// A placeholder standing in for a connected printer.
class StandInPeripheral final : public BluetoothPeripheral {
public:
    // The parsed identifier is dereferenced at once, so the text must be a valid UUID.
    StandInPeripheral() : BluetoothPeripheral(*BluetoothUuid::parse("6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3")) {}
    void discoverServices(const std::optional<std::vector<BluetoothUuid>>&) override {}
    void discoverCharacteristics(const std::optional<std::vector<BluetoothUuid>>&, const ServicePtr&) override {}
    void setNotifyValue(bool, const CharacteristicPtr&) override {}
    void readValue(const CharacteristicPtr&) override {}
    void writeValue(const std::vector<std::uint8_t>&, const CharacteristicPtr&, WriteType) override {}
};

class MainTabViewTest : public testing::Test {
protected:
    // The stage lives in a shared AppState that outlasts the fixture, so it is set back before and
    // after a test to keep one test's stage out of the next.
    MainTabViewTest() { AppState::shared().stage = AppState::Stage::INITAL; }
    ~MainTabViewTest() override { AppState::shared().stage = AppState::Stage::INITAL; }

    MainTabView& show(PrintJob job = {.imageData = QByteArray("jpeg"), .isNotPELIKOVexaFilm = false}) {
        view_ = std::make_unique<MainTabView>(model_, panes_, service_, job);
        // Attached before show, since a jobRead emitted before the spy exists would be missed and
        // the wait would time out.
        QSignalSpy read(view_.get(), &MainTabView::jobRead);
        view_->show();
        EXPECT_TRUE(read.wait());
        // Valid until view_ is reset or this is called again, which replaces the view.
        return *view_;
    }

    QString paneText() const {
        const auto* label = qobject_cast<QLabel*>(view_->pane());
        return label ? label->text() : QString();
    }

    PelikoService service_{[] { return std::make_unique<test::FakeCentral>(); }};
    PelikoServiceSignals reports_;
    test::FakeBluetoothPower power_;
    test::RecordingExit exit_;
    MainViewModel model_{{reports_, power_, exit_}};
    CountingPaneFactory panes_;
    test::RecordingAnalytics analytics_;
    // Declared last so that the view is destroyed before the model, panes and service it was
    // given.
    std::unique_ptr<MainTabView> view_;
};

TEST_F(MainTabViewTest, EveryTabChangeMakesTheNewTabsPaneAfreshAndClearsTheSelectedPrinter) {
    MainTabView& view = show();
    EXPECT_EQ(panes_.made, std::vector<int>{0});
    EXPECT_EQ(paneText(), Strings::bluetoothSettingTabTitle());
    // A QPointer turns null when its widget is destroyed, which the last check relies on.
    QPointer<QWidget> first = view.pane();

    // A printer is selected first, so that the null found after the click comes from the tab
    // change.
    model_.setSelectedDevice(std::make_shared<StandInPeripheral>());
    QTest::mouseClick(view.tabStrip().segment(2), Qt::LeftButton);
    EXPECT_EQ(model_.tabSelection(), 2);
    EXPECT_EQ(paneText(), Strings::colorCorrectionTabTitle());
    EXPECT_EQ(model_.selectedDevice(), nullptr);

    // A handler changes the tab as the picker does.
    model_.setTabSelection(1);
    EXPECT_EQ(view.tabStrip().selection(), 1);
    // Tab 2 already had a pane once; made must list 2 twice, which shows that the earlier pane is
    // not reused.
    model_.setTabSelection(2);
    EXPECT_EQ(panes_.made, (std::vector<int>{0, 2, 1, 2}));
    // Deferred deletions wait for their event, and no event loop is running here, so they are sent
    // by hand before the old pane is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

// Two rows of buttons do not fit the bar's 30 points: squeezed into them,
// the buttons cut their labels.
TEST_F(MainTabViewTest, ThePrintBarsButtonsGetTheSizeTheirLabelsNeedAboveTheStatusBox) {
    view_ = std::make_unique<MainTabView>(model_, panes_, service_,
                                          PrintJob{.imageData = QByteArray("jpeg"), .isNotPELIKOVexaFilm = false});
    auto* bar = new PrinterStatus(model_, service_, analytics_);
    // The bar goes in before the view is shown, so the sizes measured below come from a layout
    // that includes it.
    view_->setPrintBar(bar);
    QSignalSpy read(view_.get(), &MainTabView::jobRead);
    view_->show();
    ASSERT_TRUE(read.wait());

    const int statusBoxTop = view_->statusDisplay().mapTo(view_.get(), QPoint()).y();
    // In the view's coordinates, as is statusBoxTop: the buttons must lie between the end of the
    // pane and the top of the status box.
    const int paneBottom = view_->tabStrip().height() + MainTabView::kPaneHeight;
    for (QPushButton* button : {bar->backToDefaultButton(), bar->printButton(), bar->cancelButton(),
                                bar->applyButton()}) {
        EXPECT_GE(button->height(), button->sizeHint().height()) << button->text().toStdString();
        EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width())
            << button->text().toStdString();
        const QRect place(button->mapTo(view_.get(), QPoint()), button->size());
        EXPECT_GE(place.top(), paneBottom) << button->text().toStdString();
        EXPECT_LE(place.bottom(), statusBoxTop) << button->text().toStdString();
    }
}

TEST_F(MainTabViewTest, ATabChangeEndsTextEditingOnTheNextTurn) {
    MainTabView& view = show();
    auto* field = new QLineEdit(view.pane());
    field->show();
    // A widget gets the focus only in an active window. The assertion below makes sure there is a
    // focus to lose, or the last check would prove nothing.
    QApplication::setActiveWindow(&view);
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTest::mouseClick(view.tabStrip().segment(1), Qt::LeftButton);
    // Stands for the next turn: what the tab change posted for later is delivered here.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(QApplication::focusWidget(), nullptr);
}

TEST_F(MainTabViewTest, TheRightArrowShiftsThePickerOnceAndTheLeftArrowBringsItBack) {
    TabStrip& strip = show().tabStrip();
    // English alone leaves the arrows usable; with Japanese ahead of English they would be
    // disabled at any offset.
    strip.setPreferredLanguagesArray({QStringLiteral("en-US")});
    EXPECT_EQ(strip.offset(), 1.0);
    EXPECT_FALSE(strip.leftArrow()->isEnabled());
    EXPECT_TRUE(strip.rightArrow()->isEnabled());

    // The picker moves between the offsets 1 and -134, a shift of 135. A call towards the end it
    // already stands at must change nothing, here and with scrollRight below.
    strip.scrollLeft();
    EXPECT_EQ(strip.offset(), 1.0);
    QTest::mouseClick(strip.rightArrow(), Qt::LeftButton);
    EXPECT_EQ(strip.offset(), -134.0);
    EXPECT_TRUE(strip.leftArrow()->isEnabled());
    EXPECT_FALSE(strip.rightArrow()->isEnabled());
    strip.scrollRight();
    EXPECT_EQ(strip.offset(), -134.0);

    QTest::mouseClick(strip.leftArrow(), Qt::LeftButton);
    EXPECT_EQ(strip.offset(), 1.0);
    EXPECT_FALSE(strip.leftArrow()->isEnabled());
}

struct LanguagesCase {
    const char* name;
    QStringList languages;
    bool disabled;
};

// GoogleTest prints a parameter through PrintTo, so a failure shows the case by its name.
void PrintTo(const LanguagesCase& c, std::ostream* out) { *out << c.name; }

class ArrowLanguagesTest : public testing::TestWithParam<LanguagesCase> {};

TEST_P(ArrowLanguagesTest, BothArrowsAreDisabledWhenJapaneseComesBeforeEnglish) {
    EXPECT_EQ(TabStrip::isDisableButton(GetParam().languages), GetParam().disabled);
    TabStrip strip(QStringList{"a", "b", "c", "d", "e"});
    strip.setPreferredLanguagesArray(GetParam().languages);
    // The right arrow is the one to look at, because the left one is disabled at the starting
    // offset whatever the languages.
    EXPECT_EQ(strip.rightArrow()->isEnabled(), !GetParam().disabled);
}

// In the first case French leads, but ja-JP still comes before en, so the arrows are disabled.
// Region suffixes make no difference. A list with neither language leaves them enabled, while
// Japanese alone disables them.
INSTANTIATE_TEST_SUITE_P(Languages, ArrowLanguagesTest,
                         testing::Values(LanguagesCase{"fr ja en", {"fr", "ja-JP", "en"}, true},
                                         LanguagesCase{"en ja", {"en-GB", "ja"}, false},
                                         LanguagesCase{"empty", {}, false},
                                         LanguagesCase{"de fr", {"de", "fr"}, false},
                                         LanguagesCase{"ja only", {"ja"}, true}),
                         [](const auto& info) { return test::testName(info.param.name); });

// The job is read while the window is made; what it starts waits for the
// window to be shown. A window manager may keep a shown window minimised or
// on another workspace, where it is never drawn: it starts all the same.
TEST_F(MainTabViewTest, TheJobReadWhileTheWindowIsMadeStartsOnceTheWindowIsShownDrawnOrNot) {
    // Raised on the reading thread and compared on this one, hence atomic.
    std::atomic<int> reads = 0;
    MainTabView view(model_, panes_, service_, [&reads] {
        ++reads;
        return PrintJob{.imageData = QByteArray("jpeg"), .isNotPELIKOVexaFilm = false};
    });
    PaintSwallower neverDrawn;
    view.installEventFilter(&neverDrawn);
    ASSERT_TRUE(QTest::qWaitFor([&reads] { return reads == 1; }));
    // The reading has been counted by now; these 50 ms let the event loop deliver its result,
    // which must still be held back while the window is hidden.
    QTest::qWait(50);
    EXPECT_FALSE(view.hasReadJob());
    EXPECT_TRUE(model_.imageData().isEmpty());

    QSignalSpy read(&view, &MainTabView::jobRead);
    view.show();
    ASSERT_TRUE(read.wait());
    EXPECT_TRUE(view.hasReadJob());
    EXPECT_EQ(model_.imageData(), QByteArray("jpeg"));
    // Showing the window a second time must neither read the job nor announce it again.
    view.hide();
    view.show();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(read.count(), 1);
}

// The job's page is on the way to the screen while the window's widgets are
// still being made, not only after them.
TEST_F(MainTabViewTest, TheJobsReadingBeginsBeforeTheViewMakesItsWidgets) {
    QSemaphore readingBegun;
    PanesAfterTheJobsReading panes(readingBegun);
    // The view is never shown: its pane is made in the constructor, so the order of reading and
    // making is settled once the view exists.
    const MainTabView view(model_, panes, service_, [&readingBegun] {
        readingBegun.release();
        return PrintJob{.imageData = QByteArray("jpeg"), .isNotPELIKOVexaFilm = false};
    });
    EXPECT_EQ(panes.readingHadBegun, std::vector<bool>{true});
}

// Drawing the job's page takes longer than a person waits for a window.
TEST_F(MainTabViewTest, TheWindowAnswersWhileTheJobIsRead) {
    QSemaphore readMayEnd;
    QThread* readingThread = nullptr;
    MainTabView view(model_, panes_, service_, [&readMayEnd, &readingThread] {
        readingThread = QThread::currentThread();
        // The limit of five seconds lets the reading thread end even if an assertion stops the
        // test before the release.
        readMayEnd.tryAcquire(1, 5000);
        return PrintJob{.imageData = QByteArray("jpeg"), .isNotPELIKOVexaFilm = false};
    });
    QSignalSpy read(&view, &MainTabView::jobRead);
    view.show();
    QTimer answer;
    answer.setSingleShot(true);
    QSignalSpy answered(&answer, &QTimer::timeout);
    // A timer that fires while the read is still blocked shows that the event loop keeps running.
    answer.start(50);
    ASSERT_TRUE(answered.wait(1000));
    QTest::mouseClick(view.tabStrip().segment(2), Qt::LeftButton);
    EXPECT_EQ(model_.tabSelection(), 2);
    EXPECT_FALSE(view.hasReadJob());
    EXPECT_TRUE(model_.imageData().isEmpty());

    // Up to here the read was held, so the tab change above took place with no job in the model.
    readMayEnd.release();
    ASSERT_TRUE(read.wait());
    EXPECT_NE(readingThread, QThread::currentThread());
    EXPECT_EQ(model_.imageData(), QByteArray("jpeg"));
}

TEST_F(MainTabViewTest, WhileBusyTheColumnIsDisabledHalfTransparentAndTakesNoClick) {
    MainTabView& view = show();
    EXPECT_FALSE(view.busyIndicator().isVisible());
    model_.printerStatusInstance().setSpinnerFlag(true);
    EXPECT_TRUE(view.busyIndicator().isVisible());
    EXPECT_FALSE(view.mainColumn().isEnabled());
    const auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(view.mainColumn().graphicsEffect());
    ASSERT_NE(opacity, nullptr);
    EXPECT_DOUBLE_EQ(opacity->opacity(), 0.5);
    // Sent to the view at a point 5 pixels inside segment 3, counted from 0; a selection still at
    // 0 shows that the click changed no tab.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.tabStrip().segment(3)->mapTo(&view, QPoint(5, 5)));
    EXPECT_EQ(model_.tabSelection(), 0);

    // The effect found above is read again below, so it must outlive the busy state and return to
    // full opacity, not be removed.
    model_.printerStatusInstance().setSpinnerFlag(false);
    EXPECT_FALSE(view.busyIndicator().isVisible());
    EXPECT_TRUE(view.mainColumn().isEnabled());
    EXPECT_DOUBLE_EQ(opacity->opacity(), 1.0);
}

// The main view while busy, its indicator turning in virtual time.
class BusyMainTabViewTest : public MainTabViewTest {
protected:
    // The indicator goes before the scheduler it turns on.
    ~BusyMainTabViewTest() override { view_.reset(); }

    MainTabView& showBusy() {
        MainTabView& view = show();
        model_.printerStatusInstance().setSpinnerFlag(true);
        // Lets the paints caused by going busy finish, so that counters made afterwards start from
        // a settled window.
        test::settleEvents();
        return view;
    }

    // One interval of virtual time is one step of the indicator, so turn(3) moves it on by three.
    void turn(int steps = 1) { scheduler_.advance(BusyIndicator::kTurnInterval * steps); }

    test::VirtualScheduler scheduler_;
    // Declared after the scheduler it refers to, so it is destroyed first. Both exist before a
    // test body builds its view.
    const ScopedScheduler scoped_{scheduler_};
};

// Qt's own opacity effect drew the whole half-transparent column, every
// pane included, for each new percent of a transfer. The indicator stands
// still meanwhile, since its first turn paints what lies under it.
TEST_F(BusyMainTabViewTest, WhileBusyANewProgressTextPaintsTheStatusBoxAndNothingElseOfTheColumn) {
    MainTabView& view = showBusy();
    test::PaintCount statusPaints(view.statusDisplay());
    test::PaintCount panePaints(*view.pane());
    test::PaintCount stripPaints(view.tabStrip());
    model_.printerStatusInstance().setTaskProgress(QStringLiteral("Sending... 41 %"));
    // Repaints asked for with update wait in the event queue, so the events are processed before
    // the paints are counted. Virtual time stands still here, so no turn adds paints of its own.
    QApplication::processEvents();
    EXPECT_EQ(statusPaints.count(), 1);
    EXPECT_EQ(panePaints.count(), 0);
    EXPECT_EQ(stripPaints.count(), 0);
}

// Each turn of the see-through indicator had the pane and the view under it painted again.
TEST_F(BusyMainTabViewTest, TheTurnsOfTheIndicatorPaintNothingUnderIt) {
    MainTabView& view = showBusy();
    // The first turn paints what lies under the indicator once.
    turn();
    test::PaintCount indicatorPaints(view.busyIndicator());
    test::PaintCount viewPaints(view);
    test::PaintCount panePaints(*view.pane());
    test::PaintCount stripPaints(view.tabStrip());
    // A full round: kSpokes turns must give kSpokes paints of the indicator and none of the
    // widgets under it.
    turn(BusyIndicator::kSpokes);
    EXPECT_EQ(indicatorPaints.count(), BusyIndicator::kSpokes);
    EXPECT_EQ(viewPaints.count(), 0);
    EXPECT_EQ(panePaints.count(), 0);
    EXPECT_EQ(stripPaints.count(), 0);
}

TEST_F(BusyMainTabViewTest, TheScreenShowsTheSpokesOfEachTurnOverThePixelsUnderTheIndicator) {
    MainTabView& view = showBusy();
    BusyIndicator& indicator = view.busyIndicator();
    // Grabs from the screen the part of the window the indicator covers. The fixed RGB32 format
    // makes two grabs comparable whatever format the screen delivers.
    const auto onScreen = [&] {
        const QRect area = indicator.geometry();
        return view.screen()
            ->grabWindow(view.winId(), area.x(), area.y(), area.width(), area.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    // The background is taken with the indicator hidden; a step's expected picture is a copy of it
    // with that step's spokes painted on.
    indicator.hide();
    test::settleEvents();
    const QImage under = onScreen();
    indicator.show();
    // Two rounds, so that the spokes of the first come up again: step kSpokes has the remainder 0,
    // and step kSpokes + 1 has 1, as the first turn did.
    for (int step = 1; step <= 2 * BusyIndicator::kSpokes; ++step) {
        turn();
        QImage expected = under;
        QPainter painter(&expected);
        BusyIndicator::paintSpokes(painter, indicator.width(), step % BusyIndicator::kSpokes);
        // An active painter still holds the image, so it is ended before the comparison.
        painter.end();
        EXPECT_EQ(onScreen(), expected) << "step " << step;
    }
}

TEST_F(MainTabViewTest, APageNotOfTheFilmsSizeShowsItsSheetWhoseReturnEndsWithTheFailureStatus) {
    MainTabView& view = show({.imageData = QByteArray("jpeg"), .isNotPELIKOVexaFilm = true});
    NotFilmSizeSheet* sheet = view.notFilmSizeSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->findChild<QLabel*>()->text(), Strings::chooseLFPaper());
    // The keys go to the tab strip, yet the sheet over it has to answer. Escape comes first and
    // must neither close the sheet nor exit.
    QTest::keyClick(view.tabStrip().segment(0), Qt::Key_Escape);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(exit_.statuses.empty());
    QTest::keyClick(view.tabStrip().segment(0), Qt::Key_Return);
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
    // The start-up work does not wait for Bluetooth then.
    power_.decideWaiting();
    EXPECT_FALSE(model_.notificationHandler().showBLEError());
}

TEST_F(MainTabViewTest, TheStatusBoxShowsTheProgressAndAnAlertComesUpOverTheWindow) {
    MainTabView& view = show({.imageData = QByteArray(), .isNotPELIKOVexaFilm = false});
    // Black pixels stand for drawn text: none before a progress text is set, some after it.
    EXPECT_FALSE(test::drawsColor(view.statusDisplay(), Qt::black));
    model_.printerStatusInstance().setTaskProgress(QStringLiteral("Sending... 40%"));
    EXPECT_TRUE(test::drawsColor(view.statusDisplay(), Qt::black));
    // The fake power holds decisions back until this call. Its state is powered on by default, so
    // the error comes up here for a job without image data while Bluetooth is on.
    power_.decideWaiting();
    ASSERT_TRUE(model_.notificationHandler().showBLEError());
    const Sheet* sheet = view.alertSheets().sheet(MessageGroup::bleErrorCode);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(view.alertSheets().alert(MessageGroup::bleErrorCode)->text(), Strings::unknownError());
    // Keypad Enter, sent to the tab strip under the alert, must both close the alert and ask for
    // an exit with 255. The exit is merely recorded, so the sheet can still be checked afterwards.
    QTest::keyClick(view.tabStrip().segment(0), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
    EXPECT_FALSE(sheet->isVisible());
}

} // namespace
} // namespace peliko
