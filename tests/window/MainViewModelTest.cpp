/*
 * Checks the main view's model through its getters, its change signals and the stored
 * configuration. Each test builds a new model over its own signal adapter, Bluetooth fake and exit
 * recorder, but the stage, the shared notification sender and the configuration file outlive a
 * test. An error posted to the shared sender reaches the alert handler inside the model, and
 * cancelling that alert ends at the exit recorder.
 */
#include "core/ConfigDatas/Config.h"
#include "core/Model/DeviceList.h"
#include "core/Strings.h"
#include "tests/window/FakeBluetoothPower.h"
#include "tests/window/FakeCentral.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/PaneFactory.h"
#include "window/Service/PelikoServiceSignals.h"

#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace peliko {
namespace {

// The remembered printer as the configuration file holds it now.
QString storedDeviceId() { return CONFIG(std::make_unique<ConfigFile>(ConfigFile::standardPath())).bluetoothDeviceId(); }

class MainViewModelTest : public testing::Test {
protected:
    // The stage is process-wide and the forgetting test leaves it at CONNECTED, so it is put back
    // for whichever test runs next.
    ~MainViewModelTest() override { AppState::shared().stage = AppState::Stage::INITAL; }

    PelikoServiceSignals reports_;
    test::FakeBluetoothPower power_;
    test::RecordingExit exit_;
    // Declared last because it is built from the three members above; it is also destroyed first,
    // while they still exist.
    MainViewModel model_{{reports_, power_, exit_}};
};

TEST_F(MainViewModelTest, TheViewStateStartsAsTheMainViewsAndAnnouncesEveryChange) {
    EXPECT_EQ(model_.tabSelection(), 0);
    EXPECT_FALSE(model_.showingImagePreview());
    EXPECT_EQ(model_.selectedDevice(), nullptr);
    EXPECT_TRUE(model_.imageData().isEmpty());

    QSignalSpy tab(&model_, &MainViewModel::tabSelectionChanged);
    QSignalSpy preview(&model_, &MainViewModel::showingImagePreviewChanged);
    QSignalSpy image(&model_, &MainViewModel::imageDataChanged);
    model_.setTabSelection(1);
    // Setting the value already held must emit nothing, so these two calls give the single signal
    // counted below.
    model_.setTabSelection(1);
    model_.setShowingImagePreview(true);
    model_.setImageData(QByteArray("jpeg"));
    EXPECT_EQ(tab.count(), 1);
    EXPECT_EQ(preview.count(), 1);
    EXPECT_EQ(image.count(), 1);
    EXPECT_EQ(model_.property("tabSelection").toInt(), 1);
}

TEST_F(MainViewModelTest, TheStateObjectsLiveWithTheModelAndTheAlertLayerHearsTheErrorBus) {
    EXPECT_EQ(model_.connectedDeviceDisplay().connectedDeviceName(), Strings::noDeviceConnected());
    EXPECT_TRUE(model_.connectedDeviceDisplay().scannedBLEDevices().empty());
    NotificationSender::shared().postValueNotification(MessageGroup::bleErrorCode, 16, PelikoResult::UNKNOWN);
    EXPECT_TRUE(model_.notificationHandler().showBLEError());
    model_.notificationHandler().messageManager().getMessage(MessageGroup::bleErrorCode)->cancelAction();
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
}

TEST_F(MainViewModelTest, ForgettingTheRememberedPrinterKeepsItOnceAPrintHasCompleted) {
    CONFIG::App().writeRecentlyConnectedDevice(QStringLiteral("PELIKO-P-A3-0001"), true);
    model_.notificationHandler().appState().setStage(AppState::Stage::COMPLETED);
    // The stage decides: at COMPLETED the stored name stays, while at CONNECTED the same call
    // empties it.
    model_.clearRecentlyConnectedDeviceInfo();
    EXPECT_EQ(storedDeviceId(), QStringLiteral("PELIKO-P-A3-0001"));

    model_.notificationHandler().appState().setStage(AppState::Stage::CONNECTED);
    model_.clearRecentlyConnectedDeviceInfo();
    EXPECT_EQ(storedDeviceId(), QString());
}

TEST_F(MainViewModelTest, ThePlaceholderPaneOfATabIsANewPlainLabelNamingIt) {
    QWidget host;
    PlaceholderPaneFactory factory;
    QWidget* first = factory.makePane(2, model_, &host);
    QWidget* again = factory.makePane(2, model_, &host);
    EXPECT_NE(first, again);
    EXPECT_EQ(first->parent(), &host);
    auto* label = qobject_cast<QLabel*>(first);
    ASSERT_NE(label, nullptr);
    // Tab 2 maps to the colour correction title; the plain text format keeps a title from being
    // rendered as markup.
    EXPECT_EQ(label->text(), Strings::colorCorrectionTabTitle());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

} // namespace
} // namespace peliko
