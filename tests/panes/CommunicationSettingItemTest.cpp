/*
 * Drives the Bluetooth pane by mouse clicks and checks the pane, the main view's model and the
 * printer service against one another. A click goes from the pane to service_; the service's
 * reports come back over reports_, and handlers_ turns them into model state that the pane shows.
 * Radio work waits in scheduler_ until runDue() or advance() runs it, so checks right after a
 * click see what the click itself set, and later ones see what the printer's answer changed. The
 * setup order matters, because the model, the handlers and the pane are built from the objects
 * made before them.
 */
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/NotificationSender.h"
#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "panes/Bluetooth/CommunicationSettingItem.h"
#include "panes/Bluetooth/PrinterRow.h"
#include "panes/Views/BusySpinner.h"
#include "tests/link/PrinterServiceFixture.h"
#include "tests/window/FakeBluetoothPower.h"
#include "tests/window/FakePeripheral.h"
#include "tests/window/RecordingAnalytics.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/PrinterEventHandlers.h"
#include "window/Service/CentralBluetoothPower.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Views/ElidedLabel.h"
#include "window/Views/MainWindow.h"
#include "window/Views/UnderlinedLink.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;

// The Bluetooth pane in the main window, searching and connecting through the
// printer service on the virtual radio with the simulated printer in range;
// the main view's handlers answer the service's reports, as in the application.
class CommunicationSettingItemTest : public test::PrinterServiceFixture {
protected:
    void SetUp() override {
        PrinterServiceFixture::SetUp();
        // The service tells the window, not the recording delegate, as in the application.
        service_.delegate = std::shared_ptr<PelikoServiceDelegate>(std::shared_ptr<void>(), &reports_);
        power_ = std::make_unique<CentralBluetoothPower>(central().centralManager(), reports_, scheduler_);
        // The adapter's power state arrives through the scheduler, so the due work has to run
        // before the state is checked and the model is built on it.
        scheduler_.runDue();
        ASSERT_TRUE(power_->isBluetoothOn());
        model_ = std::make_unique<MainViewModel>(MainViewModel::Services{reports_, *power_, exit_});
        handlers_ = std::make_unique<PrinterEventHandlers>(*model_, analytics_);
        window_.resize(512, 610);
        pane_ = new CommunicationSettingItem(*model_, service_, &window_);
        pane_->setGeometry(0, 0, 512, 465);
        window_.show();
        // Made last, so that notifications posted during the setup are not counted. The sender is
        // one shared object, so the spy sees posts from anywhere in the process.
        busSpy_ = std::make_unique<QSignalSpy>(&NotificationSender::shared(), &NotificationSender::errorNotification);
    }

    DeviceList& devices() { return model_->connectedDeviceDisplay(); }
    EventHandler& events() { return model_->eventHandler(); }

    void pressSearch() { QTest::mouseClick(&pane_->searchButton(), Qt::LeftButton); }

    // The index must be below rowCount(): past the end item() gives null, and the result is
    // dereferenced here. The cast is unchecked and relies on the list holding PrinterRow widgets.
    PrinterRow& row(int index) {
        return *static_cast<PrinterRow*>(pane_->printerList().itemWidget(pane_->printerList().item(index)));
    }
    int rowCount() { return pane_->printerList().count(); }
    QString nameShown(int index) { return row(index).name().text(); }
    void pressRowButton(int index) { QTest::mouseClick(&row(index).button(), Qt::LeftButton); }

    // The search state the pane shows, and the one it keeps.
    void expectIdle() {
        EXPECT_EQ(pane_->searchButton().text(), Strings::search());
        EXPECT_EQ(events().search(), Strings::search());
        EXPECT_TRUE(events().searchFlag());
        // The model's flag and the spinner on screen are checked apart, since a pane that missed a
        // change signal would still leave the flag right.
        EXPECT_FALSE(events().opac());
        EXPECT_FALSE(pane_->searchSpinner().isOpaque());
    }

    // The service's delegate points here without sharing ownership, so this object's lifetime is
    // the fixture's alone. It stands first because power_, model_ and, through the model,
    // handlers_ are built from it and must be destroyed before it.
    PelikoServiceSignals reports_;
    std::unique_ptr<CentralBluetoothPower> power_;
    test::RecordingExit exit_;
    std::unique_ptr<MainViewModel> model_;
    test::RecordingAnalytics analytics_;
    std::unique_ptr<PrinterEventHandlers> handlers_;
    // Declared after model_ and so destroyed before it: the pane, which is a child of this window,
    // goes while the model it was built on still exists.
    MainWindow window_;
    CommunicationSettingItem* pane_ = nullptr;
    std::unique_ptr<QSignalSpy> busSpy_;
};

TEST_F(CommunicationSettingItemTest, SearchListsTheFoundPrinterAndSearchAgainStopsIt) {
    expectIdle();
    // Set to true beforehand, so that the check after the press proves that the search cleared it.
    service_.setRestoreSession(true);

    pressSearch();
    EXPECT_FALSE(service_.isRestoreSession()) << "no reconnection to the remembered printer while the user searches";
    EXPECT_EQ(pane_->searchButton().text(), Strings::stopSearch());
    EXPECT_FALSE(events().searchFlag());
    EXPECT_TRUE(events().opac());
    EXPECT_TRUE(pane_->searchSpinner().isOpaque());
    // The button, the flags and the spinner changed at the press; the scan and the found printer
    // need the scheduler to run.
    scheduler_.runDue();
    EXPECT_TRUE(service_.isScanning());
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(nameShown(0), "PELIKO-P-A3-0001");
    EXPECT_EQ(row(0).button().text(), Strings::connect());

    // The same button stops a running search. The row found before must outlive the stop, so that
    // the user can still connect to it.
    pressSearch();
    scheduler_.runDue();
    expectIdle();
    EXPECT_FALSE(service_.isScanning());
    EXPECT_EQ(rowCount(), 1) << "stopping keeps what was found";
    EXPECT_EQ(busSpy_->count(), 0);
}

TEST_F(CommunicationSettingItemTest, WithBluetoothOffSearchPostsOneAlertAndChangesNothingButLevelAndSelection) {
    server_.setAdapterState(CentralState::poweredOff);
    scheduler_.runDue();
    // With the radio off no scan can find a printer, so one is put into the list by hand.
    devices().appendScannedBLEDevice(test::FakePeripheral::make("PELIKO-P-A3-0002"));
    ASSERT_EQ(rowCount(), 1);
    // The selection and the window level start away from their resting values; otherwise the
    // checks for null and normal below would pass without the press doing anything.
    model_->setSelectedDevice(row(0).peripheral());
    window_.setLevel(WindowLevel::aboveOthers);
    // Drops whatever the loss of power itself posted, so that the count of one below belongs to
    // the press.
    busSpy_->clear();

    pressSearch();
    ASSERT_EQ(busSpy_->count(), 1);
    // The signal's first argument arrives wrapped in a QVariant and is unpacked to compare group,
    // code and result together.
    const auto notification = busSpy_->at(0).at(0).value<ErrorNotification>();
    EXPECT_EQ(notification, (ErrorNotification{MessageGroup::abnormal, ErrorNotification::kConnectionCode,
                                               supplementaryErrorrResult::PC_BLUETOOTH_OFF}));
    EXPECT_TRUE(model_->notificationHandler().showAbnormalError());
    EXPECT_FALSE(events().isBluetoothOn());
    expectIdle();
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(model_->selectedDevice(), nullptr);
    EXPECT_EQ(window_.level(), WindowLevel::normal);
    EXPECT_FALSE(service_.isScanning());
}

TEST_F(CommunicationSettingItemTest, ARowConnectsItsPrinterAndThenDisconnectsIt) {
    pressSearch();
    scheduler_.runDue();
    ASSERT_EQ(rowCount(), 1);
    QSignalSpy failures(&reports_, &PelikoServiceSignals::didFailToConnect);

    // The checks up to the advance see the press alone. The button's text and the spinner are
    // already back to rest, while searchFlag() stays false until the connection attempt ends.
    pressRowButton(0);
    EXPECT_FALSE(central().isManualDisConnect);
    EXPECT_EQ(pane_->searchButton().text(), Strings::search());
    EXPECT_FALSE(pane_->searchSpinner().isOpaque());
    EXPECT_FALSE(events().searchFlag()) << "the handlers end the search when the attempt ends";
    EXPECT_TRUE(model_->printerStatusInstance().spinnerFlag());
    // This flag is already true here, before the scheduler has advanced, so it does not wait for
    // the printer's answer.
    EXPECT_TRUE(model_->printerInfo().isPrintedDeviceConnected());
    scheduler_.advance(1s);
    EXPECT_TRUE(service_.isConnected());
    EXPECT_EQ(row(0).button().text(), Strings::disconnect()) << "the row follows the printer's state";
    EXPECT_TRUE(events().searchFlag());

    // The flag is still true from connecting; putting it to false lets the check below prove that
    // disconnecting raises it again.
    model_->printerStatusInstance().setSpinnerFlag(false);
    pressRowButton(0);
    EXPECT_TRUE(central().isManualDisConnect);
    EXPECT_TRUE(model_->printerStatusInstance().spinnerFlag());
    scheduler_.advance(1s);
    EXPECT_FALSE(service_.isConnected());
    EXPECT_EQ(row(0).button().text(), Strings::connect());
    // A disconnection the user asked for must not come back as a failed connection.
    EXPECT_EQ(failures.count(), 0);
}

TEST_F(CommunicationSettingItemTest, ASearchWhileConnectedKeepsOnlyTheConnectedPrinterListedWithItsDisconnectButton) {
    pressSearch();
    scheduler_.runDue();
    pressRowButton(0);
    scheduler_.advance(1s);
    ASSERT_TRUE(service_.isConnected());
    ASSERT_EQ(devices().connectedDevice(), service_.connectedDevice());
    // Adds a second, nameless printer, so that the next search has a row to drop beside the one it
    // must keep.
    devices().appendScannedBLEDevice(test::FakePeripheral::make(std::nullopt));
    ASSERT_EQ(rowCount(), 2);
    EXPECT_EQ(nameShown(1), " ") << "a printer without a name shows a blank";

    // No scheduler run follows, so the list is cut down by the press itself and not by new scan
    // results.
    pressSearch();
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(row(0).peripheral(), service_.connectedDevice());
    EXPECT_EQ(row(0).button().text(), Strings::disconnect());
}

TEST_F(CommunicationSettingItemTest, StoppingTheSearchWhileAConnectionIsPendingAbandonsItWithoutAFailureReport) {
    QSignalSpy failures(&reports_, &PelikoServiceSignals::didFailToConnect);
    QSignalSpy connections(&reports_, &PelikoServiceSignals::didConnect);
    // The simulated printer stays silent, which keeps the attempt pending: after the second below
    // the service is still scanning and connectingDevice is still set.
    printer_.setAnswersConnections(false);
    pressSearch();
    scheduler_.runDue();
    pressRowButton(0);
    scheduler_.advance(1s);
    ASSERT_TRUE(service_.isScanning());
    ASSERT_TRUE(central().connectingDevice);

    // Pressing the row has already put the button's text back to Search, as the connecting test
    // shows, yet this press stops the search. The state behind the button decides, not its label.
    pressSearch();
    expectIdle();
    EXPECT_FALSE(service_.isScanning());
    // Gives a late answer or timeout of the abandoned attempt the time to show itself; neither a
    // report nor an alert may come.
    scheduler_.advance(30s);
    EXPECT_EQ(failures.count(), 0);
    EXPECT_EQ(connections.count(), 0);
    EXPECT_EQ(busSpy_->count(), 0);
}

TEST_F(CommunicationSettingItemTest, AConnectTheLinkRefusesIsOnlyAConsoleLine) {
    server_.setAdapterState(CentralState::poweredOff);
    scheduler_.runDue();
    devices().appendScannedBLEDevice(test::FakePeripheral::make("PELIKO-P-A3-0002"));
    // Leaves out what switching the power off may have posted, so that the zero below speaks for
    // the refused connection.
    busSpy_->clear();

    // Standard output is captured around the click alone. It stays redirected until
    // GetCapturedStdout() is called, so nothing that can leave the test early may stand between
    // the two.
    testing::internal::CaptureStdout();
    pressRowButton(0);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(console, "Could not establish connection with device. Try Search and Connect again\n")
        << "the refusal's text, one line";
    EXPECT_FALSE(model_->printerStatusInstance().spinnerFlag());
    EXPECT_FALSE(model_->printerInfo().isPrintedDeviceConnected());
    EXPECT_EQ(busSpy_->count(), 0);
}

TEST_F(CommunicationSettingItemTest, OnlyTheSelectedPrintersButtonIsHighlighted) {
    pressSearch();
    scheduler_.runDue();
    devices().appendScannedBLEDevice(test::FakePeripheral::make(std::nullopt));
    ASSERT_EQ(rowCount(), 2);
    EXPECT_FALSE(row(0).isHighlighted());
    EXPECT_FALSE(row(1).isHighlighted());

    QListWidget& list = pane_->printerList();
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport. Five
    // pixels in from the corner it selects the row without pressing the row's button.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(1)).topLeft() + QPoint(5, 5));
    EXPECT_EQ(model_->selectedDevice(), row(1).peripheral());
    EXPECT_FALSE(row(0).isHighlighted());
    EXPECT_TRUE(row(1).isHighlighted());

    // The highlight has to follow the model too, not just clicks in the list: the selection moves
    // back to the first row without the mouse.
    model_->setSelectedDevice(row(0).peripheral());
    EXPECT_TRUE(row(0).isHighlighted());
    EXPECT_FALSE(row(1).isHighlighted());
    // The search is still running, so this press stops it; the selection is cleared on a stop as
    // well.
    pressSearch();
    EXPECT_EQ(model_->selectedDevice(), nullptr);
    for (int index = 0; index < rowCount(); ++index) {
        EXPECT_FALSE(row(index).isHighlighted());
    }
}

TEST_F(CommunicationSettingItemTest, ShowsTheConnectedPrintersNameAndFirmwareAsPlainText) {
    EXPECT_EQ(pane_->connectedDeviceName().text(), Strings::noDeviceConnected());
    // A name with markup in it tells plain text from rich text: as rich text the label would show
    // the name in bold and hide the tags.
    devices().setConnectedDeviceName(QStringLiteral("<b>PELIKO-P-A3-0001</b>"));
    model_->printerInfo().setFirmwareVersion(QStringLiteral("01.20"));
    EXPECT_EQ(pane_->connectedDeviceName().text(), "<b>PELIKO-P-A3-0001</b>");
    EXPECT_EQ(pane_->connectedDeviceName().textFormat(), Qt::PlainText);
    EXPECT_EQ(pane_->firmwareVersion().text(), "01.20");
    EXPECT_EQ(pane_->troubleLink().text(), Strings::troubleConnectionPrinterLink());
    EXPECT_EQ(pane_->troubleLink().url(), Strings::firmwareUpdateLink());
}

TEST_F(CommunicationSettingItemTest, APressOnAConnectButtonSurvivesAnAdvertisementOfItsPrinter) {
    // One advertisement a second, so that advancing by one second between press and release brings
    // exactly one.
    server_.setAdvertisingInterval(1s);
    pressSearch();
    scheduler_.runDue();
    ASSERT_EQ(rowCount(), 1);
    QSignalSpy advertisements(&reports_, &PelikoServiceSignals::didUpdate);

    // Press and release are sent apart to let the advertisement arrive while the button is held. A
    // row rebuilt by it would have a new button that is not down, and the release would make no
    // click.
    QTest::mousePress(&row(0).button(), Qt::LeftButton);
    scheduler_.advance(1s);
    ASSERT_EQ(advertisements.count(), 1) << "one advertisement of the listed printer came between press and release";
    ASSERT_EQ(rowCount(), 1);
    EXPECT_TRUE(row(0).button().isDown());
    QTest::mouseRelease(&row(0).button(), Qt::LeftButton);

    EXPECT_TRUE(model_->printerStatusInstance().spinnerFlag()) << "the click asked for the connection";
    scheduler_.advance(1s);
    EXPECT_TRUE(service_.isConnected());
}

TEST_F(CommunicationSettingItemTest, ARowKeepsItsPlaceWhileItsPrinterAdvertisesAndOthersComeAndGo) {
    server_.setAdvertisingInterval(1s);
    QSignalSpy advertisements(&reports_, &PelikoServiceSignals::didUpdate);
    pressSearch();
    scheduler_.runDue();
    ASSERT_EQ(rowCount(), 1);
    // The address serves as the row's identity: if an update replaced the widget instead of
    // changing it, the comparisons below would fail.
    const PrinterRow* simulated = &row(0);
    const auto second = test::FakePeripheral::make("PELIKO-P-A3-0002");
    devices().appendScannedBLEDevice(second);
    scheduler_.advance(1s);
    ASSERT_GE(advertisements.count(), 1);
    ASSERT_EQ(rowCount(), 2);
    EXPECT_EQ(&row(0), simulated);
    EXPECT_EQ(nameShown(1), "PELIKO-P-A3-0002");

    // The state is changed by hand and then reported as the service would report it; the row takes
    // its new button text from that report.
    second->setState(PeripheralState::connected);
    emit reports_.didUpdate(&service_, second);
    EXPECT_EQ(&row(0), simulated);
    EXPECT_EQ(row(1).button().text(), Strings::disconnect()) << "a row follows its printer's state in place";

    devices().setScannedBLEDevices({second});
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(row(0).peripheral(), second);
}

TEST_F(CommunicationSettingItemTest, ALongPrinterNameEndsInAnEllipsisAndLeavesTheButtonInView) {
    // The prefix has 12 characters, so 48 letters W follow: wide enough to overflow the three
    // labels checked below.
    const QString longName = QStringLiteral("PELIKO-P-A3-").leftJustified(60, QLatin1Char('W'));
    ASSERT_EQ(longName.size(), 60);
    // The name is changed before the search starts, so that the printer is found under the long
    // one.
    printer_.radioSettings().name = longName.toStdString();
    pressSearch();
    scheduler_.runDue();
    devices().setConnectedDeviceName(longName);
    model_->printerInfo().setFirmwareVersion(longName);
    ASSERT_EQ(rowCount(), 1);

    QListWidget& list = pane_->printerList();
    EXPECT_EQ(list.horizontalScrollBar()->maximum(), 0) << "the list never scrolls sideways";
    // The button's geometry is relative to its row; moved by the row's position it is in the
    // viewport's coordinates and can be compared with the visible area.
    const QRect button = row(0).button().geometry().translated(row(0).pos());
    EXPECT_TRUE(list.viewport()->rect().contains(button)) << "the connect button is in view";
    for (const ElidedLabel* label : {&row(0).name(), &pane_->connectedDeviceName(), &pane_->firmwareVersion()}) {
        // The label keeps the whole name in fullText(), while text() holds the shortened form that
        // is drawn; mixing them up would lose the name.
        EXPECT_EQ(label->fullText(), longName);
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width());
        EXPECT_LE(label->mapTo(pane_, QPoint(label->width(), 0)).x(), pane_->width()) << "the label fits the pane";
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
    EXPECT_LT(row(0).name().geometry().right(), row(0).button().geometry().left());
}

} // namespace
} // namespace peliko
