/*
 * Builds the state objects of the main view as children of the model, so Qt deletes them along
 * with it. The services are held by reference only, and two of them go on to the notification
 * handler. Each setter hands publish the field, the new value and the signal that announces it, so
 * views follow a change through that signal.
 */
#include "MainViewModel.h"

#include "core/ConfigDatas/Config.h"
#include "core/Model/ColorGradientValue.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/Observable.h"
#include "core/Model/PolicyHandling.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "imaging/ImageProcessingViewModel.h"
#include "window/Alerts/NotificationHandler.h"

#include <QCoreApplication>

namespace peliko {

// Delegates with the process's own arguments, which are there only once the QCoreApplication
// exists.
MainViewModel::MainViewModel(Services services, QObject* parent)
    : MainViewModel(services, QCoreApplication::arguments(), parent) {}

MainViewModel::MainViewModel(Services services, const QStringList& arguments, QObject* parent)
    : QObject(parent),
      services_(services),
      imageSettings_(new ImageSettings(CONFIG::App(), arguments, this)),
      printerInfo_(new PrinterInfo(this)),
      connectedDeviceDisplay_(new DeviceList(this)),
      printerStatusInstance_(new PrinterStatusDisplay(this)),
      eventHandler_(new EventHandler(this)),
      colorGradientValues_(new ColorGradientValue(this)),
      policyHandling_(new PolicyHandling(this)),
      notificationHandler_(new NotificationHandler(services.bluetoothPower, services.processExit,
                                                   NotificationSender::shared(), this)),
      viewModel_(new ImageProcessingViewModel(this)) {}

MainViewModel::~MainViewModel() = default;

void MainViewModel::setTabSelection(int value) {
    publish(this, tabSelection_, value, &MainViewModel::tabSelectionChanged);
}

void MainViewModel::setShowingImagePreview(bool value) {
    publish(this, showingImagePreview_, value, &MainViewModel::showingImagePreviewChanged);
}

void MainViewModel::setSelectedDevice(const PeripheralPtr& value) {
    publish(this, selectedDevice_, value, &MainViewModel::selectedDeviceChanged);
}

void MainViewModel::setImageData(const QByteArray& value) {
    publish(this, imageData_, value, &MainViewModel::imageDataChanged);
}

void MainViewModel::clearRecentlyConnectedDeviceInfo() {
    // A completed print disconnects its printer too, and that printer stays remembered for the
    // next run.
    if (notificationHandler_->appState().stage() == AppState::Stage::COMPLETED) {
        return;
    }
    // Overwrites the name and the true flag that PrinterEventHandlers::didConnect stored.
    CONFIG::App().writeRecentlyConnectedDevice(QString(), false);
}

} // namespace peliko
