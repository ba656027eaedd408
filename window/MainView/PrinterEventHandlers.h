#pragma once

#include "core/ErrorCodes.h"
#include "core/PelikoError.h"
#include "platform/bluetooth/BluetoothPeripheral.h"
#include "protocol/PelikoTask.h"
#include "protocol/ProtocolEnums.h"

#include <QObject>

#include <exception>
#include <optional>

namespace peliko {

class MainViewModel;
class PelikoService;
class UsageAnalytics;

// The main view's answers to the printer link's reports: found printers,
// connections and disconnections, the progress, errors and ends of tasks and
// the computer's Bluetooth switched off. They write the state objects and
// the view state, the configuration, the communication log, analytics
// events and alerts, and they drive a print copy by copy to the end of the
// process. Each acts on the printer service that reported.
//
// A print fails once: the first report that ends it raises its alert and
// sends its event and log line; the reports that follow from the same loss
// (Bluetooth's state after the disconnection it caused, the print task's
// write to a printer already gone) tell nothing more. A task's request that
// finds the printer gone tells nothing itself: the loss's report does.
class PrinterEventHandlers final : public QObject {
    Q_OBJECT

public:
    // Seconds from a connection to the print-settings tab, and from the
    // device details to the connect-success event.
    static constexpr double kConnectionSettleDelay = 2.0;
    static constexpr double kConnectEventDelay = 3.0;
    // The idle poll every connected printer gets.
    static constexpr double kPollingInterval = 2.0;

    // Listens to the model's printer-service reports; the model and the
    // analytics must outlive the handlers.
    PrinterEventHandlers(MainViewModel& model, UsageAnalytics& analytics, QObject* parent = nullptr);

    void didFound(PelikoService* service, const PeripheralPtr& peripheral);
    void didConnect(PelikoService* service, const PeripheralPtr& peripheral);
    void didFetchConnectedDeviceDetails(PelikoService* service, const PeripheralPtr& peripheral);
    void didDisconnectDevice(PelikoService* service, const PeripheralPtr& peripheral,
                             const std::optional<PelikoError>& error);
    void didFailToConnect(PelikoService* service, const PeripheralPtr& peripheral);
    void taskRunning(PelikoService* service, int progress, PelikoTask task);
    // Silent only about a busy printer that the task asks again and about a
    // printer found gone; every other closing task error raises its alert,
    // whatever its result.
    void taskError(PelikoService* service, const PelikoError& error, PelikoTask task, bool closesTask);
    void didEnd(PelikoService* service, PelikoTask task);
    void didChangeBluetoothState(PelikoService* service, BluetoothState state,
                                 const std::optional<PelikoError>& connectionError);

    // The busy indicator goes off; with isSearch, the Bluetooth pane's search ends too.
    void removeSpinner(bool isSearch);
    // The window forgets the printer that went away.
    void updateDisconnectedPrinterInfo(PelikoService& service);

private:
    // The analytics device ID of the connected printer: model, "-", serial number.
    QString deviceID() const;
    void postPrintFailureWithConsent();
    bool isPrinting() const;
    // While printing, an alert whose answer ends the process is up: the
    // print's failure has been told.
    bool isPrintFailureTold() const;
    // The printer went: the printer-off alert, or while printing with
    // Bluetooth not on, Bluetooth's; while printing, the failure's event and log line.
    void tellPrinterOff(bool printing);
    // The print's failure event and log line for Bluetooth.
    void tellBluetoothFailure();
    void copyPrinted(PelikoService& service);

    MainViewModel& model_;
    UsageAnalytics& analytics_;
};

} // namespace peliko
