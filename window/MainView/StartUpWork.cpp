/*
 * Takes a prepared print job from the start of the window to the point where it can be printed.
 * run waits for Bluetooth's state, and afterBluetoothState then fills the image settings and
 * starts two timers: a single check for the remembered printer and a repeating film count refresh.
 * A job without image data ends before either timer starts. The ids of both timers are kept in the
 * object, so that it can take them back when it goes.
 */
#include "StartUpWork.h"

#include "core/ConfigDatas/Config.h"
#include "core/Log.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/NotificationSender.h"
#include "core/UserDefaults.h"
#include "link/Service/BTConnectionService.h"
#include "imaging/ImageProcessingViewModel.h"
#include "link/Service/PelikoService.h"
#include "window/MainView/Corrections.h"
#include "window/MainView/ImageSettingsStore.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/PreparedJob.h"
#include "window/Service/BluetoothPower.h"
#include "window/Views/MainWindow.h"

#include <QSettings>

namespace peliko {

StartUpWork::StartUpWork(MainViewModel& model, PelikoService& printerService, const CONFIG& config,
                         Scheduler& scheduler, QObject* parent)
    : QObject(parent), model_(model), printerService_(printerService), config_(config), scheduler_(scheduler) {}

// Both timers call back into this object, so they have to be cancelled before it is gone. An empty
// id means that the timer was not started or, for the check, that it has already run.
StartUpWork::~StartUpWork() {
    for (const auto& timer : {rememberedPrinterCheck_, filmCountRefresh_}) {
        if (timer) {
            scheduler_.cancel(*timer);
        }
    }
}

void StartUpWork::run(const PreparedJob& prepared) {
    if (prepared.job.isNotPELIKOVexaFilm) {
        return;
    }
    // Bluetooth's state arrives a moment after the start; the decisions below wait for it.
    model_.bluetoothPower().whenStateKnown([this, prepared] { afterBluetoothState(prepared); });
}

void StartUpWork::afterBluetoothState(const PreparedJob& prepared) {
    BluetoothPower& power = model_.bluetoothPower();
    // Without a controller the flag keeps the value it had, and that value decides below whether a
    // reconnection is tried.
    if (power.hasController()) {
        model_.eventHandler().setIsBluetoothOn(power.isBluetoothOn());
    }

    ImageSettings& imageSettings = model_.imageSettings();
    ImageProcessingViewModel& passes = model_.viewModel();
    ImageSettingsStore& store = ImageSettingsStore::of(imageSettings);
    // Passes queued before the page was here had no page to correct: they are outdated.
    passes.setFinalImageData(store, prepared.finalImageData);
    // An empty image ends the start-up here: the image settings stay as they were, no reconnection
    // is tried and the film count timer is not started.
    if (prepared.finalImageData.isEmpty()) {
        NotificationSender::shared().postValueNotification(MessageGroup::bleErrorCode,
                                                           ErrorNotification::kDeviceResult, PelikoResult::UNKNOWN);
        return;
    }

    // The uncorrected image has to be in the settings first, because the correction pass below
    // reads it back from there as its source.
    imageSettings.setOrginalImageData(model_.imageData());
    imageSettings.setFinalImage(prepared.finalImage);
    // Corrections moved while the page was read are not lost: the image shown
    // and printed follows the values on screen.
    if (const ColorAdjustment onScreen = correctionsOf(model_.colorGradientValues()); onScreen != prepared.corrections) {
        passes.updateFinalImageData(onScreen, store, imageSettings.orginalImageData());
    }
    // An empty id means that no printer is remembered, so there is nothing to reconnect or forget.
    if (!config_.bluetoothDeviceId().isEmpty()) {
        if (model_.eventHandler().isBluetoothOn()) {
            // The indicator goes on before the search and stays on through the delay.
            // checkRememberedPrinter takes it down when no printer matches or when the connection
            // attempt throws.
            model_.printerStatusInstance().setSpinnerFlag(true);
            printerService_.restoreSession();
            rememberedPrinterCheck_ = scheduler_.schedule(Scheduler::seconds(kRememberedPrinterDelay), [this] {
                // The id is dropped first, so that the destructor does not cancel a timer that has
                // already fired.
                rememberedPrinterCheck_.reset();
                checkRememberedPrinter();
            });
        } else {
            model_.clearRecentlyConnectedDeviceInfo();
        }
    }
    // Started whether or not a printer is remembered, since one may be connected later. Until then
    // each refresh returns without a change.
    filmCountRefresh_ =
        scheduler_.scheduleRepeating(Scheduler::seconds(kFilmCountInterval), [this] { refreshFilmCount(); });
}

// A printer that only advertises the remembered name is not enough when the
// link knows the remembered printer's identifier: it must carry that too.
bool StartUpWork::isRememberedPrinter(const BluetoothPeripheral& peripheral) const {
    const std::optional<std::string> name = printerService_.central().deviceName(peripheral);
    // The configuration's id is compared with the advertised name, so a peripheral without a name
    // does not match.
    if (!name || QString::fromStdString(*name) != config_.bluetoothDeviceId()) {
        return false;
    }
    const QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
    const std::optional<BluetoothUuid> stored = BluetoothUuid::parse(
        defaults.value(QLatin1String(BTConnectionService::kRecentlyConnectedDeviceKey)).toString().toStdString());
    // When no stored identifier can be parsed, the name alone decides. Otherwise both have to
    // agree, which tells apart two printers that advertise the same name.
    return !stored || peripheral.identifier() == *stored;
}

void StartUpWork::checkRememberedPrinter() {
    // The first match ends the method, even when its connection fails. The remembered printer is
    // therefore forgotten only when no scanned device matches, and a failed attempt leaves it
    // remembered.
    for (const PeripheralPtr& peripheral : model_.connectedDeviceDisplay().scannedBLEDevices()) {
        if (!peripheral || !isRememberedPrinter(*peripheral)) {
            continue;
        }
        setMainWindowLevel(WindowLevel::normal);
        try {
            printerService_.connectDevice(peripheral);
        } catch (const PelikoError& error) {
            // Nothing else would take the busy indicator down.
            Log::file(std::string("Reconnection to the remembered printer failed: ") + error.what());
            model_.printerStatusInstance().setSpinnerFlag(false);
        }
        return;
    }
    model_.clearRecentlyConnectedDeviceInfo();
    printerService_.stopScanning();
    model_.printerStatusInstance().setSpinnerFlag(false);
}

void StartUpWork::refreshFilmCount() {
    if (!model_.connectedDeviceDisplay().connectedDevice()) {
        return;
    }
    const std::shared_ptr<PelikoPrinterInfo>& record = printerService_.central().printerInfo;
    // A connected printer without a record counts as 0 films. The number and its text are both set
    // from this one value, so they agree.
    const qint64 filmRemaining = record ? static_cast<qint64>(record->filmRemaining) : 0;
    model_.printerInfo().setFilmCount(filmRemaining);
    model_.printerInfo().setFilmRemaining(QString::number(filmRemaining));
}

} // namespace peliko
