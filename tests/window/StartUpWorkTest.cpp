/*
 * Drives the main view's start-up, from a prepared page to a connected printer, without a real
 * radio. A test stores what the configuration remembers, calls start(), moves the virtual clock
 * and then reads the window level, the busy indicator, the link service and the stored printer
 * name. Printer, radio and start-up work share one scheduler, so the six-second search passes only
 * as a test advances it. remember() has to come before start(), which hands over the configuration
 * loaded last.
 */
#include "core/ConfigDatas/Config.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/Strings.h"
#include "core/Model/ColorGradientValue.h"
#include "core/UserDefaults.h"
#include "imaging/ImageProcessing.h"
#include "imaging/ImageProcessingViewModel.h"
#include "imaging/JpegCodec.h"
#include "link/Service/BTConnectionService.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "tests/support/SampleImages.h"
#include "tests/support/VirtualScheduler.h"
#include "tests/window/FakeBluetoothPower.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/PreparedJob.h"
#include "window/MainView/StartUpWork.h"
#include "window/Service/CentralBluetoothPower.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Views/MainWindow.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace peliko {
namespace {

using namespace std::chrono_literals;

// The name and identifier of the simulated printer as the fixture builds it. If they differed from
// what it advertises, the tests that expect a connection would find no match.
const QString kPrinterName = QStringLiteral("PELIKO-P-A3-0001");
const char* const kPrinterIdentifier = "6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3";

// The remembered printer as the configuration file holds it now.
QString storedDeviceId() { return CONFIG(std::make_unique<ConfigFile>(ConfigFile::standardPath())).bluetoothDeviceId(); }

// The start-up of the main view against the simulated printer on the virtual
// radio, in virtual time. The printers the search finds are listed as the
// found-printer handler lists them.
class StartUpWorkTest : public testing::Test {
protected:
    StartUpWorkTest() {
        // These settings outlast the process, so an identifier stored by an earlier test would
        // otherwise still be there.
        QSettings(UserDefaults::kOrganization, UserDefaults::kApplication).clear();
        server_.setAdvertisingInterval(Scheduler::Duration::zero());
        server_.addPeripheral(printer_);
        // Starts above the others so that the drop to the normal level on connecting can be seen.
        main_.setLevel(WindowLevel::aboveOthers);
        main_.show();
        AppState::shared().stage = AppState::Stage::INITAL;
    }
    // The stage is shared by the whole process. It is set back here as well as in the constructor,
    // so tests of other fixtures do not inherit it.
    ~StartUpWorkTest() override { AppState::shared().stage = AppState::Stage::INITAL; }

    // Done here and not in the constructor because ASSERT_TRUE needs a function it can return
    // from.
    void SetUp() override {
        QFile::remove(ConfigFile::standardPath());
        config_ = std::make_unique<CONFIG>(std::make_unique<ConfigFile>(ConfigFile::standardPath()));
        // The server listens before the service's central is used below, as the central is made
        // for the same path.
        ASSERT_TRUE(server_.listen(path_));
        service_.delegate = reports_;
        power_ = std::make_unique<CentralBluetoothPower>(service_.central().centralManager(), *reports_, scheduler_);
        model_ = std::make_unique<MainViewModel>(MainViewModel::Services{*reports_, *power_, exit_});
        // With the model as context the connection ends when the model is destroyed, which happens
        // before reports_ goes, so the lambda cannot run on a dead model.
        QObject::connect(reports_.get(), &PelikoServiceSignals::didFound, model_.get(),
                         [this](PelikoService*, const PeripheralPtr& found) {
                             model_->connectedDeviceDisplay().appendScannedBLEDevice(found);
                         });
        // The final image is later expected to have this size, 1260 by 840.
        model_->setImageData(*JpegCodec::encode(Image(samples::photograph(1260, 840)), 90));
    }

    // A configuration that remembers `name`, and the link's stored identifier of it.
    void remember(const QString& name, const char* identifier = kPrinterIdentifier) {
        PropertyListDictionary stored;
        stored.setText("bluetoothDeviceId", name);
        ConfigFile(ConfigFile::standardPath()).write(stored);
        // The configuration loaded in SetUp() was read before this write and would not know the
        // name, so it is loaded again.
        config_ = std::make_unique<CONFIG>(std::make_unique<ConfigFile>(ConfigFile::standardPath()));
        QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
        // Both keys get the same identifier. Passing another one makes the printer on the radio a
        // stranger with the right name.
        defaults.setValue(QLatin1String(BTConnectionService::kConnectedDeviceKey), QString::fromLatin1(identifier));
        defaults.setValue(QLatin1String(BTConnectionService::kRecentlyConnectedDeviceKey),
                          QString::fromLatin1(identifier));
    }

    // The model's page prepared as the main view prepares it, with the saved corrections.
    PreparedJob preparedPage(bool isNotFilmSize = false) const {
        const PrintJob job{.imageData = model_->imageData(), .isNotPELIKOVexaFilm = isNotFilmSize};
        return PreparedJob::prepare([job] { return job; }, {});
    }

    StartUpWork& start() {
        // Kept in a member because the work goes on after start() returns, whenever the clock is
        // advanced.
        work_ = std::make_unique<StartUpWork>(*model_, service_, *config_, scheduler_);
        work_->run(preparedPage());
        // Runs what is due now without moving the clock, so the times in the tests count from the
        // start.
        scheduler_.runDue();
        return *work_;
    }

    bool spinner() const { return model_->printerStatusInstance().spinnerFlag(); }

    // Comes first because the printer, the server, the service and the work refer to it; as the
    // first member it is also destroyed last.
    test::VirtualScheduler scheduler_;
    ScopedScheduler scope_{scheduler_};
    QTemporaryDir folder_;
    QString path_ = folder_.filePath(QStringLiteral("radio"));
    simulator::SimulatedPrinter printer_{{}, {}, scheduler_};
    simulator::RadioServer server_{scheduler_};
    PelikoService service_{[this] { return std::make_unique<radio::VirtualRadioCentral>(path_, scheduler_); }};
    std::shared_ptr<PelikoServiceSignals> reports_ = std::make_shared<PelikoServiceSignals>();
    std::unique_ptr<CentralBluetoothPower> power_;
    test::RecordingExit exit_;
    std::unique_ptr<MainViewModel> model_;
    std::unique_ptr<CONFIG> config_;
    std::unique_ptr<StartUpWork> work_;
    MainWindow main_;
};

TEST_F(StartUpWorkTest, WithoutAnImageTheUnidentifiedErrorAlertIsRaisedAndNothingElseStarts) {
    // A remembered printer would normally start a search, so the checks below show that the lack
    // of an image stops even that.
    remember(kPrinterName);
    model_->setImageData(QByteArray());
    start();
    const NotificationHandler& alerts = model_->notificationHandler();
    ASSERT_TRUE(alerts.showBLEError());
    EXPECT_EQ(model_->notificationHandler().messageManager().getMessage(MessageGroup::bleErrorCode)->content,
              Strings::unknownError());
    EXPECT_FALSE(spinner());
    EXPECT_FALSE(service_.isScanning());
    // No timer is left waiting, so nothing can start later either.
    EXPECT_EQ(scheduler_.pendingCount(), 0u);

    // Calls the alert's action directly, without its button. The status lands in exit_ and the
    // test process goes on.
    model_->notificationHandler().messageManager().getMessage(MessageGroup::bleErrorCode)->cancelAction();
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
}

TEST_F(StartUpWorkTest, TheSavedCorrectionsMakeTheFinalImageAndNoRememberedPrinterStartsNothing) {
    start();
    EXPECT_TRUE(model_->eventHandler().isBluetoothOn());
    EXPECT_FALSE(model_->imageSettings().finalImageData().isEmpty());
    EXPECT_EQ(model_->imageSettings().orginalImageData(), model_->imageData());
    EXPECT_EQ(model_->imageSettings().finalImage().size(), QSize(1260, 840));
    EXPECT_FALSE(spinner());
    EXPECT_FALSE(service_.isScanning());
}

// The page was corrected with the corrections saved when the job was read;
// values moved since are corrected in, so that the image shown and printed
// follows the values on screen.
TEST_F(StartUpWorkTest, CorrectionsMovedWhileThePageWasReadAreCorrectedIntoTheFinalImage) {
    // Made before start(), so that a signal sent during the start-up is recorded too.
    QSignalSpy settled(&model_->viewModel(), &ImageProcessingViewModel::passesSettled);
    // The page is prepared with the saved corrections, so this value is not in it and needs a pass
    // of its own.
    model_->colorGradientValues().setSaturationValue(30);
    start();
    // Waits only for a pass still under way; if it were already settled, no further signal would
    // come and the wait would run out. This wait is in real time, up to 60 seconds.
    if (model_->viewModel().hasPendingPass()) {
        ASSERT_TRUE(settled.wait(60'000));
    }
    // Compared byte for byte with the page corrected directly, with saturation 30 and the other
    // values at their defaults.
    EXPECT_EQ(model_->imageSettings().finalImageData(),
              *ImageProcessing::adjustImage(model_->imageData(), ColorAdjustment{.saturation = 30}));
}

TEST_F(StartUpWorkTest, TheRememberedPrinterFoundAfterSixSecondsIsConnectedWithTheWindowAtTheNormalLevel) {
    remember(kPrinterName);
    start();
    EXPECT_TRUE(spinner());
    EXPECT_TRUE(service_.isScanning());

    // One millisecond short of the six seconds: the printer is already on the air, but nothing may
    // happen yet.
    scheduler_.advance(5999ms);
    EXPECT_EQ(main_.level(), WindowLevel::aboveOthers);
    EXPECT_FALSE(service_.connectedDevice());
    scheduler_.advance(1ms);
    EXPECT_EQ(main_.level(), WindowLevel::normal);
    // Time for the steps of the connection itself, which follow the request made at six seconds.
    scheduler_.advance(2s);
    ASSERT_TRUE(service_.connectedDevice());
    EXPECT_EQ(service_.connectedDevice()->identifier().toString(), kPrinterIdentifier);
    // The connection handlers take the busy indicator down.
    EXPECT_TRUE(spinner());
    EXPECT_EQ(storedDeviceId(), kPrinterName);
}

TEST_F(StartUpWorkTest, AStrangerThatOnlyAdvertisesTheRememberedNameIsNotConnected) {
    // The printer on the radio has this name but another identifier. The name alone must not be
    // enough, and after the search it is forgotten like a printer that was not found.
    remember(kPrinterName, "0F1E2D3C-4B5A-4968-8776-655443322110");
    start();
    scheduler_.advance(6s);
    EXPECT_EQ(main_.level(), WindowLevel::aboveOthers);
    EXPECT_FALSE(service_.central().connectingDevice);
    EXPECT_FALSE(service_.connectedDevice());
    EXPECT_FALSE(spinner());
    EXPECT_EQ(storedDeviceId(), QString());
}

TEST_F(StartUpWorkTest, ARememberedPrinterNotFoundIsForgottenTheSearchStopsAndTheIndicatorGoes) {
    // The reverse of the stranger: the stored identifier is that of the printer on the radio, but
    // no printer has this name.
    remember(QStringLiteral("PELIKO-P-A3-0009"));
    start();
    EXPECT_TRUE(spinner());
    scheduler_.advance(6s);
    EXPECT_FALSE(spinner());
    EXPECT_FALSE(service_.isScanning());
    EXPECT_EQ(storedDeviceId(), QString());
}

TEST_F(StartUpWorkTest, AConnectRequestThatThrowsTakesTheIndicatorDown) {
    remember(kPrinterName);
    start();
    // Bluetooth goes off after the search found the printer: the connect request is refused.
    scheduler_.advance(3s);
    server_.setAdapterState(CentralState::poweredOff);
    // Completes the six seconds, 3 + 3, at which the connection is requested.
    scheduler_.advance(3s);
    EXPECT_FALSE(service_.connectedDevice());
    EXPECT_FALSE(spinner());
    // Found, so not forgotten.
    EXPECT_EQ(storedDeviceId(), kPrinterName);
}

TEST_F(StartUpWorkTest, WithBluetoothOffTheRememberedPrinterIsForgottenAtOnce) {
    server_.setAdapterState(CentralState::poweredOff);
    remember(kPrinterName);
    // The clock is not advanced after this, so the checks show that the printer is forgotten
    // without waiting for a search.
    start();
    EXPECT_FALSE(model_->eventHandler().isBluetoothOn());
    EXPECT_FALSE(spinner());
    EXPECT_EQ(storedDeviceId(), QString());
    EXPECT_FALSE(service_.isScanning());
}

TEST_F(StartUpWorkTest, APageNotOfTheFilmsSizeStartsNothing) {
    remember(kPrinterName);
    // start() is not used, as it prepares a page of the right size.
    work_ = std::make_unique<StartUpWork>(*model_, service_, *config_, scheduler_);
    work_->run(preparedPage(true));
    // Well past the six seconds of a search, so a late start would show as well.
    scheduler_.advance(10s);
    EXPECT_TRUE(model_->imageSettings().finalImageData().isEmpty());
    EXPECT_FALSE(model_->notificationHandler().showBLEError());
    // The name is kept, as no search was made that could have failed to find the printer.
    EXPECT_EQ(storedDeviceId(), kPrinterName);
}

TEST_F(StartUpWorkTest, TheFilmCountFollowsTheConnectedPrinterEveryTenSeconds) {
    // Set before the connection, so the first reading already gives 7.
    printer_.model().settings().filmCount = 7;
    remember(kPrinterName);
    start();
    // By now the search (six seconds) and the connection are over, but the first reading is due at
    // ten, so the row still shows "_".
    scheduler_.advance(9s);
    EXPECT_EQ(model_->printerInfo().filmRemaining(), QStringLiteral("_"));

    // The fixture has no connection handler that tells the model of the device, so the test does
    // it before the reading.
    model_->connectedDeviceDisplay().setConnectedDevice(service_.connectedDevice());
    // 9 + 1 = 10 seconds after the start: the first reading.
    scheduler_.advance(1s);
    EXPECT_EQ(model_->printerInfo().filmCount(), 7);
    EXPECT_EQ(model_->printerInfo().filmRemaining(), QStringLiteral("7"));
}

} // namespace
} // namespace peliko
