#pragma once

#include "core/Model/AppState.h"
#include "core/NotificationSender.h"
#include "window/Alerts/MessageManager.h"

#include <QObject>

namespace peliko {

class BluetoothPower;
class ProcessExit;

// Turns every posting of the error bus into an alert: it builds the message
// with its text, buttons and actions, stores it in its message manager and
// raises the flag of the message's group; the main window shows one sheet per
// raised flag. It owns the print stage. An alert of the printer or of
// Bluetooth switched off ends the process when answered if it went up while
// printing; a printer result's always does.
class NotificationHandler final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showAbnormalError READ showAbnormalError WRITE setShowAbnormalError NOTIFY showAbnormalErrorChanged)
    Q_PROPERTY(bool showBLEError READ showBLEError WRITE setShowBLEError NOTIFY showBLEErrorChanged)
    Q_PROPERTY(bool showUIError READ showUIError WRITE setShowUIError NOTIFY showUIErrorChanged)
    Q_PROPERTY(bool showInformation READ showInformation WRITE setShowInformation NOTIFY showInformationChanged)

public:
    // Observes `bus` for as long as it lives.
    NotificationHandler(BluetoothPower& bluetoothPower, ProcessExit& processExit,
                        NotificationSender& bus = NotificationSender::shared(), QObject* parent = nullptr);

    bool showAbnormalError() const { return showAbnormalError_; }
    bool showBLEError() const { return showBLEError_; }
    bool showUIError() const { return showUIError_; }
    bool showInformation() const { return showInformation_; }

    void setShowAbnormalError(bool value);
    void setShowBLEError(bool value);
    void setShowUIError(bool value);
    void setShowInformation(bool value);

    // The flag of a group's sheet.
    bool isShowing(MessageGroup group) const;
    void setShowing(MessageGroup group, bool value);

    AppStateViewModel& appState() { return *appState_; }
    MessageManager& messageManager() { return *messageManager_; }

    void handleNotification(const ErrorNotification& notification);
    // An alert whose answer ends the process is up.
    bool hasAlertEndingTheProcess() const;

signals:
    void showAbnormalErrorChanged();
    void showBLEErrorChanged();
    void showUIErrorChanged();
    void showInformationChanged();
    // A posting put `alert` up: its group's flag is raised and `alert` is the
    // message the group shows (a group keeps its first message).
    void alertRaised(const peliko::CustomMessage& alert);

private:
    void handleConnectionCode(supplementaryErrorrResult error);
    void handleDeviceResult(PelikoResult result);
    void raised(MessageGroup group);
    // Ends the process with the failure status when `endsTheProcess`.
    void exitIf(bool endsTheProcess);
    bool isPrinting() const;

    BluetoothPower& bluetoothPower_;
    ProcessExit& processExit_;
    bool showAbnormalError_ = false;
    bool showBLEError_ = false;
    bool showUIError_ = false;
    bool showInformation_ = false;
    AppStateViewModel* appState_;
    MessageManager* messageManager_;
};

} // namespace peliko
