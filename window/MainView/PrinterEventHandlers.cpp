/*
 * Turns the printer link's reports into changes of the model's state, user notifications, log
 * lines and, with the user's consent, analytics events. A print runs through taskRunning, which
 * marks the stage as PRINTING, then didEnd, which starts the print after the transfer, and
 * copyPrinted, which repeats it per copy and ends the process. Failures can arrive as a task
 * error, a disconnection or a Bluetooth change, often several for one cause, so these handlers
 * check isPrintFailureTold to tell the user once. PrinterInfo::errorCode is shared by them and
 * must be set before an event or log line that carries it.
 */
#include "PrinterEventHandlers.h"

#include "core/AsyncAfter.h"
#include "core/ConfigDatas/Config.h"
#include "core/Console.h"
#include "core/LocalizedFormat.h"
#include "core/Log.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/NotificationSender.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainViewModel.h"
#include "window/Service/BluetoothPower.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Service/ProcessExit.h"
#include "window/Service/UsageAnalytics.h"

#include <QPointer>

#include <algorithm>

namespace peliko {
namespace {

using Stage = AppState::Stage;

// A connection code as the analytics events and the log carry it: "DE005".
QString connectionCodeText(supplementaryErrorrResult code) {
    // Pads with zeros to five digits: a raw value of 0x5 would give "00005".
    return QString::asprintf("%05X", static_cast<unsigned>(rawValue(code)));
}

// A printer result as the analytics events and the log carry it: "B2".
QString resultText(PelikoResult result) { return QString::number(rawValue(result), 16).toUpper(); }

// A missing name becomes a null QString, which the callers can use like an empty one.
QString text(const std::optional<std::string>& name) {
    return name ? QString::fromStdString(*name) : QString();
}

// The list without every printer whose own name is `name`.
std::vector<DeviceList::Peripheral> withoutNamed(const std::vector<DeviceList::Peripheral>& printers,
                                                 const std::optional<std::string>& name) {
    std::vector<DeviceList::Peripheral> kept;
    // Compares the name the printer itself reports, so all printers sharing that name go, not just
    // one object.
    std::copy_if(printers.begin(), printers.end(), std::back_inserter(kept),
                 [&name](const DeviceList::Peripheral& printer) { return printer->name() != name; });
    return kept;
}

} // namespace

// The model and the analytics are kept as references and must outlive the handlers. With this
// object as the receiver, Qt drops the connections when it is destroyed.
PrinterEventHandlers::PrinterEventHandlers(MainViewModel& model, UsageAnalytics& analytics, QObject* parent)
    : QObject(parent), model_(model), analytics_(analytics) {
    const PelikoServiceSignals* reports = &model.serviceReports();
    connect(reports, &PelikoServiceSignals::didFound, this, &PrinterEventHandlers::didFound);
    connect(reports, &PelikoServiceSignals::didConnect, this, &PrinterEventHandlers::didConnect);
    connect(reports, &PelikoServiceSignals::didFetchConnectedDeviceDetails, this,
            &PrinterEventHandlers::didFetchConnectedDeviceDetails);
    connect(reports, &PelikoServiceSignals::didDisconnectDevice, this, &PrinterEventHandlers::didDisconnectDevice);
    // The lambda drops the exception, which didFailToConnect does not take: each failed attempt is
    // told with the same code.
    connect(reports, &PelikoServiceSignals::didFailToConnect, this,
            [this](PelikoService* service, const PeripheralPtr& peripheral, std::exception_ptr) {
                didFailToConnect(service, peripheral);
            });
    connect(reports, &PelikoServiceSignals::taskRunning, this, &PrinterEventHandlers::taskRunning);
    connect(reports, &PelikoServiceSignals::taskError, this, &PrinterEventHandlers::taskError);
    connect(reports, &PelikoServiceSignals::taskDidEnd, this, &PrinterEventHandlers::didEnd);
    connect(reports, &PelikoServiceSignals::didChangeBluetoothState, this,
            &PrinterEventHandlers::didChangeBluetoothState);
}

// Joins the values didFetchConnectedDeviceDetails stored; when it found no device record both are
// a blank, which gives " - ".
QString PrinterEventHandlers::deviceID() const {
    const PrinterInfo& printer = model_.printerInfo();
    return printer.deviceModelNumber() + QLatin1Char('-') + printer.deviceSerialNumber();
}

// Sends the errorCode as it stands at this moment, so a caller with a new code stores it first.
void PrinterEventHandlers::postPrintFailureWithConsent() {
    if (UsageAnalytics::hasConsent()) {
        analytics_.postPrintFailureEvent(PrinterInfo::errorCode, deviceID());
    }
}

// Stops the spinner in either case; isSearch also gives the search control back to the user, as
// after a finished or failed connection attempt.
void PrinterEventHandlers::removeSpinner(bool isSearch) {
    model_.printerStatusInstance().setSpinnerFlag(false);
    if (isSearch) {
        EventHandler& eventHandler = model_.eventHandler();
        eventHandler.setSearch(Strings::search());
        eventHandler.setSearchFlag(true);
        eventHandler.setOpac(false);
    }
}

// Puts the display back to its state without a printer. The caller makes sure that the printer
// lost is the current one, since this would otherwise wipe the details of a newer connection. The
// copy count set to 1 here is what copyPrinted must cope with in the middle of a print.
void PrinterEventHandlers::updateDisconnectedPrinterInfo(PelikoService& service) {
    DeviceList& devices = model_.connectedDeviceDisplay();
    devices.setConnectedDeviceName(Strings::noDeviceConnected());
    model_.printerStatusInstance().setPrinterStatusDisplay(Strings::disconnected());
    model_.printerInfo().setFirmwareVersion(QStringLiteral("_"));
    model_.printerInfo().setFilmRemaining(QStringLiteral("_"));
    model_.imageSettings().setSelectedImageQuality(ImageQuality::Rich);
    model_.imageSettings().setCopyCount(1);
    devices.setConnectedDevice(nullptr);
    BTConnectionService& central = service.central();
    // Only a disconnection the user asked for forgets the remembered printer; after an unexpected
    // loss it stays in the configuration. The flag is used up here, so that the next loss is not
    // taken for a manual one.
    if (central.isManualDisConnect) {
        model_.clearRecentlyConnectedDeviceInfo();
        central.isManualDisConnect = false;
        model_.printerStatusInstance().setSpinnerFlag(false);
    }
}

void PrinterEventHandlers::didFound(PelikoService* service, const PeripheralPtr& peripheral) {
    const std::optional<std::string> name = service->central().deviceName(*peripheral);
    // A device without a name, or whose name does not start with the printer prefix, is not
    // offered to the user.
    if (!name || !QString::fromStdString(*name).startsWith(PRINTER_VEXA())) {
        return;
    }
    DeviceList& devices = model_.connectedDeviceDisplay();
    const auto& listed = devices.scannedBLEDevices();
    // A scan can report the same printer repeatedly, so a name already listed is not added again.
    // Two printers with equal names therefore show as one entry.
    if (std::any_of(listed.begin(), listed.end(),
                    [&name](const DeviceList::Peripheral& printer) { return printer->name() == name; })) {
        return;
    }
    devices.appendScannedBLEDevice(peripheral);
}

// Takes over a new connection: stage, display and device list at once, the change to the settings
// tab only after a delay, when the connection has proved to hold.
void PrinterEventHandlers::didConnect(PelikoService* service, const PeripheralPtr& peripheral) {
    printLine("didConnect");
    try {
        service->startRy83Polling(kPollingInterval, true);
    } catch (const PelikoError&) {
        // Without the idle poll the printer only sleeps earlier.
    }
    BTConnectionService& central = service->central();
    // The stage is kept in two places, the notification handler's state and the link's; both are
    // set together here and in taskRunning so that they agree.
    model_.notificationHandler().appState().setStage(Stage::CONNECTED);
    central.appState = Stage::CONNECTED;
    model_.printerStatusInstance().setPrinterStatusDisplay(Strings::connected());
    service->stopScanning();
    model_.eventHandler().setSearchFlag(true);

    const QString name = text(central.deviceName(*peripheral));
    DeviceList& devices = model_.connectedDeviceDisplay();
    devices.setConnectedDeviceName(name);
    devices.setConnectedDevice(peripheral);
    devices.setDeviceToReconnect(peripheral);
    const auto& listed = devices.scannedBLEDevices();
    // Looks for the object and not the name, unlike didFound. A printer connected without having
    // been found by a scan gets its entry here.
    if (std::find(listed.begin(), listed.end(), peripheral) == listed.end()) {
        devices.appendScannedBLEDevice(peripheral);
    }
    const DeviceList::Peripheral previous = devices.previousDevice();
    if (!previous) {
        devices.setPreviousDevice(peripheral);
    } else if (previous != peripheral) {
        // The new printer is stored before the old one is disconnected. When A gives way to B, the
        // later report of A's disconnection finds B as the previous device, and
        // didDisconnectDevice leaves B's display alone. In the other order A's report could reset
        // it.
        devices.setPreviousDevice(peripheral);
        try {
            central.disconnectDevice(previous, true);
        } catch (const PelikoError&) {
            // The earlier printer is gone already.
        }
    }

    asyncAfter(kConnectionSettleDelay, [handlers = QPointer(this), service, peripheral] {
        // During the delay the handlers may have been destroyed or the printer lost; in both cases
        // the window stays where it is.
        if (!handlers || !BTConnectionService::isConnected(*peripheral)) {
            return;
        }
        // A manual mark left from before this connection must not make a later loss of this
        // printer look intended.
        service->central().isManualDisConnect = false;
        handlers->removeSpinner(true);
        handlers->model_.setShowingImagePreview(true);
        handlers->model_.setTabSelection(1);
    });
    // Set at once and not after the delay: didDisconnectDevice compares against it to tell whether
    // a running print has lost its printer, and copyPrinted disconnects it at the end.
    PrinterInfo::peripheralDevice = peripheral;
    // Remembers the printer by name; updateDisconnectedPrinterInfo undoes this after a manual
    // disconnection.
    CONFIG::App().writeRecentlyConnectedDevice(name, true);
}

void PrinterEventHandlers::didFetchConnectedDeviceDetails(PelikoService* service, const PeripheralPtr& peripheral) {
    printLine("didFetchConnectedDeviceDetails");
    try {
        service->getAdditionalInfo();
    } catch (const PelikoError&) {
        // The connect-success event then counts no attempts.
    }
    const BTConnectionService& central = service->central();
    const bool fetched = central.isSupportInfoFetched;
    // The printer record counts only once the support information has been fetched; until then it
    // is treated as missing, even if the link holds one.
    const std::shared_ptr<PelikoPrinterInfo> printerRecord = fetched ? central.printerInfo : nullptr;
    const std::shared_ptr<PelikoDeviceInfo> deviceRecord =
        central.info ? central.info->deviceInfo : std::shared_ptr<PelikoDeviceInfo>();
    const QString blank = QStringLiteral(" ");

    PrinterInfo& printer = model_.printerInfo();
    // Without a printer record the film count shows as 0, not as unknown.
    const int films = printerRecord ? printerRecord->filmRemaining : 0;
    printer.setFilmRemaining(QString::number(films));
    printer.setFilmCount(films);
    // The firmware version needs both the fetched flag and the device record, while the model and
    // serial numbers below need only the record.
    printer.setFirmwareVersion(fetched && deviceRecord ? QString::fromStdString(deviceRecord->firmwareRevision)
                                                       : blank);
    printer.setDeviceName(text(central.deviceName(*peripheral)));
    const QString model = deviceRecord ? QString::fromStdString(deviceRecord->modelNumber) : blank;
    const QString serial = deviceRecord ? QString::fromStdString(deviceRecord->serialNumber) : blank;
    printer.setDeviceModelNumber(model);
    printer.setDeviceSerialNumber(serial);
    model_.printerStatusInstance().setPrinterStatusDisplay(Strings::connected());
    // The fields above are filled in any case, with blanks where needed, but a connection without
    // a printer record is neither logged nor sent as a success.
    if (!printerRecord) {
        return;
    }
    Log::file(("COMMUNICATION LOG : PRINT CONNECT SUCCESS, DeviceID: " + printer.deviceSerialNumber()).toStdString());
    if (UsageAnalytics::hasConsent()) {
        // The total of prints is captured now, whereas the number of attempts, the device ID and
        // the firmware version are read when the delay has passed.
        asyncAfter(kConnectEventDelay,
                   [handlers = QPointer(this), service, totalPrints = printerRecord->totalPrintNumber] {
                       if (handlers) {
                           handlers->analytics_.postConnectSuccessEvent(
                               service->additionalPrinterInfo->totalNumberOfPrintAttempts, totalPrints,
                               handlers->deviceID(), handlers->model_.printerInfo().firmwareVersion());
                       }
                   });
    }
    DatasForPostHog& datas = DatasForPostHog::shared();
    datas.deviceModelNumber = model;
    datas.deviceSerialNumber = serial;
}

// Goes by the notification handler's stage: true from the first taskRunning of a transfer or print
// until another stage is set, such as COMPLETED in copyPrinted.
bool PrinterEventHandlers::isPrinting() const {
    return model_.notificationHandler().appState().stage() == Stage::PRINTING;
}

// True when a print is under way and the alert that is up will end the process. A further failure
// report then belongs to the same lost print and needs no second alert.
bool PrinterEventHandlers::isPrintFailureTold() const {
    return isPrinting() && model_.notificationHandler().hasAlertEndingTheProcess();
}

void PrinterEventHandlers::didDisconnectDevice(PelikoService* service, const PeripheralPtr& peripheral,
                                               const std::optional<PelikoError>& error) {
    // Both are read before anything is posted, because a notification posted below can itself put
    // up the alert that isPrintFailureTold looks for.
    const bool printing = isPrinting();
    const bool failureTold = isPrintFailureTold();
    // Stays empty for a disconnection without an error outside a print. Then nothing is told, and
    // only the display is reset at the end.
    std::optional<supplementaryErrorrResult> code;
    if (error) {
        code = error->supplimentaryErrorCode();
    }
    // The printer of a running print went away: whatever the link could tell
    // about it, the print is lost as when the printer is switched off, and
    // the user must hear of it rather than wait at a greyed window.
    if (printing && peripheral == PrinterInfo::peripheralDevice) {
        code = supplementaryErrorrResult::PRINTER_OFF_UNEXPECTEDLY;
    }
    if (code) {
        printLine(connectionCodeText(*code).toStdString());
    }
    // False for an empty code. A different code is printed to the console but raises no alert
    // here.
    if (code == supplementaryErrorrResult::PRINTER_OFF_UNEXPECTEDLY) {
        model_.printerStatusInstance().setSpinnerFlag(false);
        DeviceList& devices = model_.connectedDeviceDisplay();
        devices.setScannedBLEDevices(
            withoutNamed(devices.scannedBLEDevices(), service->central().deviceName(*peripheral)));
        // Stored before tellPrinterOff, whose analytics event and log line read it.
        PrinterInfo::errorCode = connectionCodeText(*code);
        if (!failureTold) {
            tellPrinterOff(printing);
        }
    }
    // After a change of printers the earlier one's report fails this test, so the new printer's
    // details stay.
    if (model_.connectedDeviceDisplay().previousDevice() == peripheral) {
        updateDisconnectedPrinterInfo(*service);
    }
}

// The printer-off alert keeps quiet while Bluetooth is not on: a print lost
// with the adapter (off, gone, refused or resetting) is Bluetooth's failure,
// told by its alert, whose answer ends the print.
void PrinterEventHandlers::tellPrinterOff(bool printing) {
    if (printing && !model_.bluetoothPower().isBluetoothOn()) {
        NotificationSender::shared().postValueNotification(MessageGroup::abnormal, ErrorNotification::kConnectionCode,
                                                           supplementaryErrorrResult::PC_BLUETOOTH_OFF);
        // Replaces the printer-off code that didDisconnectDevice has just stored, so that the
        // event and the log line name Bluetooth as the cause.
        PrinterInfo::errorCode = connectionCodeText(supplementaryErrorrResult::PC_BLUETOOTH_OFF);
        tellBluetoothFailure();
        return;
    }
    NotificationSender::shared().postValueNotification(MessageGroup::information, ErrorNotification::kConnectionCode,
                                                       supplementaryErrorrResult::PRINTER_OFF_UNEXPECTEDLY);
    // Outside a print the user still gets the alert above, but no print failure is sent or logged.
    if (printing) {
        postPrintFailureWithConsent();
        Log::file(("COMMUNICATION LOG : PRINT FAILURE DUETO PRINTER OFF UNEXPECTEDLY " + PrinterInfo::errorCode)
                      .toStdString());
    }
}

// Records the failure only; the alert is posted by the callers, where one is due.
void PrinterEventHandlers::tellBluetoothFailure() {
    postPrintFailureWithConsent();
    Log::file(
        ("COMMUNICATION LOG : PRINT FAILURE DUETO BLUETOOTH STATE CHANGE " + PrinterInfo::errorCode).toStdString());
}

// Tells the failure, gives the search control back and takes the printer off the list, so that
// only a new scan can offer it again.
void PrinterEventHandlers::didFailToConnect(PelikoService* service, const PeripheralPtr& peripheral) {
    const supplementaryErrorrResult code = supplementaryErrorrResult::UNABLE_TO_CONNECT;
    printLine(connectionCodeText(code).toStdString());
    NotificationSender::shared().postValueNotification(MessageGroup::abnormal, ErrorNotification::kConnectionCode,
                                                       code);
    PrinterInfo::errorCode = connectionCodeText(code);
    removeSpinner(true);
    const BTConnectionService& central = service->central();
    const std::optional<std::string> name = central.deviceName(*peripheral);
    DeviceList& devices = model_.connectedDeviceDisplay();
    std::vector<DeviceList::Peripheral> kept;
    // Names come through the link's deviceName on both sides here, where withoutNamed asks the
    // printer itself. Each entry with the failed printer's name goes.
    std::copy_if(devices.scannedBLEDevices().begin(), devices.scannedBLEDevices().end(), std::back_inserter(kept),
                 [&](const DeviceList::Peripheral& printer) { return central.deviceName(*printer) != name; });
    devices.setScannedBLEDevices(kept);
    Log::file("COMMUNICATION LOG : PRINT CONNECT FAILURE " + name.value_or(std::string()));
    if (UsageAnalytics::hasConsent()) {
        analytics_.postConnectFailureEvent(PrinterInfo::errorCode);
    }
}

void PrinterEventHandlers::taskRunning(PelikoService* service, int progress, PelikoTask task) {
    PrinterStatusDisplay& status = model_.printerStatusInstance();
    if (task == PelikoTask::PRINTING) {
        const ImageSettings& image = model_.imageSettings();
        // The current copy counts from 0, so the first of three copies reads ": 1 out of 3".
        status.setTaskProgress(locailzeWithFormat(
            Strings::printingTaskProgress(),
            {QStringLiteral(": %1 out of %2").arg(image.currentCopy() + 1).arg(image.copyCount())}));
        status.setSpinnerFlag(true);
    } else if (task == PelikoTask::IMAGE_TRANSFER) {
        status.setTaskProgress(
            locailzeWithFormat(Strings::imageTransferProgress(), {QString::number(progress) + QStringLiteral(" %")}));
    } else {
        // Other tasks, such as those run while idle, must not set the PRINTING stage: a
        // disconnection would then be told as a lost print.
        return;
    }
    // From here on isPrinting is true, and a loss of the printer or of Bluetooth counts as a print
    // failure.
    model_.notificationHandler().appState().setStage(Stage::PRINTING);
    service->central().appState = Stage::PRINTING;
}

// Sorts out the errors that need no alert first; what passes the three checks is stored, logged
// and told to the user.
void PrinterEventHandlers::taskError(PelikoService* service, const PelikoError& error, PelikoTask task,
                                     bool closesTask) {
    const QString result = resultText(error.resultCode());
    // The same result with closesTask set means that the link has given up, and it goes on as a
    // failure.
    if (!closesTask && error.resultCode() == PelikoResult::NOW_PRINTING_ERROR) {
        // The link asks the busy printer again after its print time and the
        // print goes on: nothing for the user to decide.
        Log::file(("COMMUNICATION LOG : PRINTER BUSY, ASKED AGAIN AFTER ITS PRINT TIME " + result).toStdString());
        return;
    }
    // A request that found the printer gone: the loss's own report, before
    // or after this one, tells the user, whichever comes first.
    if (error.errorCode() == PelikoErrorCode::FAIL_TO_CONNECT && !service->isConnected()) {
        return;
    }
    // An error after the print's failure was told, as that of a print task
    // writing to a printer already gone, is the same failure: the alert up
    // ends the process.
    if (isPrintFailureTold()) {
        return;
    }
    PrinterInfo::errorCode = result;
    // The event is for the two tasks that make up a print; the log line and the alert below follow
    // for other tasks too.
    if (task == PelikoTask::IMAGE_TRANSFER || task == PelikoTask::PRINTING) {
        postPrintFailureWithConsent();
    }
    model_.printerStatusInstance().setSpinnerFlag(false);
    Log::file(("COMMUNICATION LOG : PRINT FAILURE DUETO TASK ERROR " + PrinterInfo::errorCode).toStdString());
    NotificationSender::shared().postValueNotification(MessageGroup::bleErrorCode, ErrorNotification::kDeviceResult,
                                                       error.resultCode());
}

// The page is transferred once and then printed as often as needed: the end of the transfer asks
// for the first copy, and each finished copy leads to copyPrinted. Other tasks need nothing here.
void PrinterEventHandlers::didEnd(PelikoService* service, PelikoTask task) {
    if (task == PelikoTask::IMAGE_TRANSFER) {
        try {
            service->startPrintImage();
        } catch (const PelikoError&) {
            // The print task reports its own failures.
        }
    } else if (task == PelikoTask::PRINTING) {
        copyPrinted(*service);
    }
}

void PrinterEventHandlers::copyPrinted(PelikoService& service) {
    ImageSettings& image = model_.imageSettings();
    // Counts the finished copies. With a copy count of 3 it becomes 1 and 2, each asking for
    // another print, then 3, which ends the loop after three prints.
    image.setCurrentCopy(image.currentCopy() + 1);
    // Below rather than unequal: a disconnection resets the count to 1, and
    // the loop must still end.
    if (image.currentCopy() < image.copyCount()) {
        try {
            service.startPrintImage();
        } catch (const PelikoError& error) {
            printLine(error.errorDescription());
        }
        return;
    }
    Log::file(
        ("COMMUNICATION LOG : PRINT SUCESS, DeviceID: " + model_.printerInfo().deviceSerialNumber()).toStdString());
    if (UsageAnalytics::hasConsent()) {
        analytics_.postPrintSuccessEvent(image.copyCount(), deviceID());
    }
    // Set before the disconnection below, so that its report is not taken for a printer lost
    // during a print, and so that clearRecentlyConnectedDeviceInfo keeps the printer remembered.
    model_.notificationHandler().appState().setStage(Stage::COMPLETED);
    if (!PrinterInfo::peripheralDevice) {
        return;
    }
    try {
        service.central().disconnectDevice(PrinterInfo::peripheralDevice, false);
    } catch (const PelikoError&) {
        // The process ends in a moment all the same.
    }
    Log::file("COMMUNICATION LOG : PRINTER DISCONNECTED BEFORE CLOSING THE DRIVER");
    // Captures the exit service and not the handlers, so the process ends even if they are
    // destroyed during the delay. The service must live until then.
    asyncAfter(ProcessExit::kExitDelay, [&exit = model_.processExit()] { exit.exit(ProcessExit::kSuccess); });
}

void PrinterEventHandlers::didChangeBluetoothState(PelikoService* service, BluetoothState state,
                                                   const std::optional<PelikoError>& connectionError) {
    // Read before the alert below is posted, since that alert could make the answer true for this
    // very failure.
    const bool failureTold = isPrintFailureTold();
    if (state == BluetoothState::POWER_OFF && connectionError) {
        DeviceList& devices = model_.connectedDeviceDisplay();
        // With the adapter off no listed printer can be reached, so the whole list goes, not just
        // the connected one.
        devices.setScannedBLEDevices({});
        devices.setConnectedDevice(nullptr);
        PrinterInfo::errorCode = connectionCodeText(connectionError->supplimentaryErrorCode());
        removeSpinner(true);
        if (!failureTold) {
            NotificationSender::shared().postValueNotification(
                MessageGroup::abnormal, ErrorNotification::kConnectionCode, supplementaryErrorrResult::PC_BLUETOOTH_OFF);
        }
        service->stopScanning();
    }
    // Uses the answer from the top of the method: the alert just posted must not suppress the
    // event and log line of the same failure.
    if (isPrinting() && !failureTold) {
        tellBluetoothFailure();
    }
}

} // namespace peliko
