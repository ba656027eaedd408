/*
 * Turns error postings into stored messages and raised flags, one pair per group.
 * handleNotification() passes a posting to the connection-code or the device-result path; an alert
 * raises the flag, stores the message and then calls raised() to announce what the group now
 * shows. The flag drives the sheet and the message drives its content, so both must be undone when
 * an alert is answered, which the actions stored in the messages do. Those actions capture this
 * handler and so must not run after it is gone.
 */
#include "NotificationHandler.h"

#include "core/Model/Observable.h"
#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "window/Service/BluetoothPower.h"
#include "window/Service/ProcessExit.h"

#include <algorithm>

namespace peliko {

namespace {

// A connection code as the alerts show it: a blank and five hexadecimal digits (" DE002").
QString connectionCodeText(supplementaryErrorrResult code) {
    // Short codes are filled with zeros on the left: 0x1A gives " 0001A".
    return QString::asprintf(" %05X", static_cast<unsigned>(rawValue(code)));
}

} // namespace

NotificationHandler::NotificationHandler(BluetoothPower& bluetoothPower, ProcessExit& processExit,
                                         NotificationSender& bus, QObject* parent)
    : QObject(parent),
      bluetoothPower_(bluetoothPower),
      processExit_(processExit),
      appState_(new AppStateViewModel(this)),
      messageManager_(new MessageManager(this)) {
    // A direct connection handles the posting on the poster's thread, before the emit returns.
    connect(&bus, &NotificationSender::errorNotification, this, &NotificationHandler::handleNotification,
            Qt::DirectConnection);
}

void NotificationHandler::setShowAbnormalError(bool value) {
    publish(this, showAbnormalError_, value, &NotificationHandler::showAbnormalErrorChanged);
}

void NotificationHandler::setShowBLEError(bool value) {
    publish(this, showBLEError_, value, &NotificationHandler::showBLEErrorChanged);
}

void NotificationHandler::setShowUIError(bool value) {
    publish(this, showUIError_, value, &NotificationHandler::showUIErrorChanged);
}

void NotificationHandler::setShowInformation(bool value) {
    publish(this, showInformation_, value, &NotificationHandler::showInformationChanged);
}

bool NotificationHandler::isShowing(MessageGroup group) const {
    switch (group) {
    case MessageGroup::abnormal:
        return showAbnormalError_;
    case MessageGroup::bleErrorCode:
        return showBLEError_;
    case MessageGroup::uiErrorCode:
        return showUIError_;
    case MessageGroup::information:
        return showInformation_;
    }
    // Reached by a value that no case names.
    return false;
}

void NotificationHandler::setShowing(MessageGroup group, bool value) {
    // Goes through the setters, so that a change made by group sends the same signals as one made
    // by name.
    switch (group) {
    case MessageGroup::abnormal:
        setShowAbnormalError(value);
        break;
    case MessageGroup::bleErrorCode:
        setShowBLEError(value);
        break;
    case MessageGroup::uiErrorCode:
        setShowUIError(value);
        break;
    case MessageGroup::information:
        setShowInformation(value);
        break;
    }
}

void NotificationHandler::handleNotification(const ErrorNotification& notification) {
    // The type and the payload must agree: a connection code type with a device result inside is
    // ignored, and so is the reverse.
    if (notification.errorType == ErrorNotification::kConnectionCode) {
        if (const auto* code = std::get_if<supplementaryErrorrResult>(&notification.error)) {
            handleConnectionCode(*code);
        }
    } else if (const auto* result = std::get_if<PelikoResult>(&notification.error)) {
        handleDeviceResult(*result);
    }
}

bool NotificationHandler::hasAlertEndingTheProcess() const {
    return std::any_of(kAllMessageGroups.begin(), kAllMessageGroups.end(), [this](MessageGroup group) {
        // Flag and message are both needed, as a flag can be up with nothing stored yet and the UI
        // error flag can be lowered while its message stays.
        const std::optional<CustomMessage> alert = messageManager_->getMessage(group);
        return isShowing(group) && alert && alert->endsTheProcess;
    });
}

void NotificationHandler::raised(MessageGroup group) {
    // Read back from the manager, since addMessage() keeps an earlier message if the group is
    // taken.
    if (const std::optional<CustomMessage> alert = messageManager_->getMessage(group)) {
        emit alertRaised(*alert);
    }
}

void NotificationHandler::exitIf(bool endsTheProcess) {
    if (endsTheProcess) {
        processExit_.exit(ProcessExit::kFailure);
    }
}

bool NotificationHandler::isPrinting() const { return appState_->stage() == AppState::Stage::PRINTING; }

// The flag goes up before the message is stored, so a message dropped because
// its group is taken still raises the flag.
void NotificationHandler::handleConnectionCode(supplementaryErrorrResult error) {
    switch (error) {
    case supplementaryErrorrResult::UNABLE_TO_CONNECT:
        // With Bluetooth off a failed connection raises no alert of its own; PC_BLUETOOTH_OFF is
        // the code that reports that state.
        if (!bluetoothPower_.isBluetoothOn()) {
            return;
        }
        setShowAbnormalError(true);
        messageManager_->addMessage(CustomMessage{
            .group = MessageGroup::abnormal,
            .content = Strings::unableToConnect() + QStringLiteral(", ") + Strings::error() + QStringLiteral(" : ") +
                       connectionCodeText(error) + QLatin1Char('\n') + Strings::removeBtPairing(),
            .buttonType = AlertButtonType::ok,
            .okAction =
                [this] {
                    // The flag drops first, so the sheet is dismissed before clearing the message
                    // empties its view. The button runs a copy of this function, so erasing the
                    // stored one does not destroy it in mid-call.
                    setShowAbnormalError(false);
                    messageManager_->clearMessages(MessageGroup::abnormal);
                    BTConnectionService::sharedCentralService().isFailedToConnect = false;
                },
        });
        raised(MessageGroup::abnormal);
        break;
    case supplementaryErrorrResult::PC_BLUETOOTH_OFF: {
        if (bluetoothPower_.isBluetoothOn()) {
            return;
        }
        setShowAbnormalError(true);
        // Read once and captured: an alert raised while printing still ends the process if the
        // stage has changed by the time it is answered.
        const bool endsTheProcess = isPrinting();
        messageManager_->addMessage(CustomMessage{
            .group = MessageGroup::abnormal,
            .content = Strings::checkPCBle() + QLatin1Char('\n') + Strings::error() + QStringLiteral(" : ") +
                       connectionCodeText(error),
            .buttonType = AlertButtonType::ok,
            .endsTheProcess = endsTheProcess,
            .okAction =
                [this, endsTheProcess] {
                    setShowAbnormalError(false);
                    messageManager_->clearMessages(MessageGroup::abnormal);
                    exitIf(endsTheProcess);
                },
        });
        raised(MessageGroup::abnormal);
        // Lowers only the flag of the UI error; its message stays in the manager.
        setShowUIError(false);
        break;
    }
    case supplementaryErrorrResult::PRINTER_OFF_UNEXPECTEDLY: {
        if (!bluetoothPower_.isBluetoothOn()) {
            return;
        }
        setShowInformation(true);
        const bool endsTheProcess = isPrinting();
        messageManager_->addMessage(CustomMessage{
            .group = MessageGroup::information,
            .content = Strings::deviceOFFAlert(),
            .buttonType = AlertButtonType::cancel,
            .endsTheProcess = endsTheProcess,
            .cancelAction =
                [this, endsTheProcess] {
                    // For an alert raised outside printing exitIf() does nothing, and the answer
                    // just takes the sheet down and sets the stage to DISCONNECT.
                    exitIf(endsTheProcess);
                    setShowInformation(false);
                    appState_->setStage(AppState::Stage::DISCONNECT);
                    messageManager_->clearMessages(MessageGroup::information);
                },
        });
        raised(MessageGroup::information);
        break;
    }
    // These codes raise neither flag nor message.
    case supplementaryErrorrResult::NOT_ENOUGH_FILM:
    case supplementaryErrorrResult::UNKNOWN:
        break;
    }
}

void NotificationHandler::handleDeviceResult(PelikoResult result) {
    setShowBLEError(true);
    // The digits are hexadecimal capitals without padding: a raw value of 175 gives AF.
    // CustomAlertView compares this text with unknownError() to pick its smaller minimum size, so
    // that string must stand alone.
    const QString content = result == PelikoResult::UNKNOWN
                                ? Strings::unknownError()
                                : Strings::deviceOFFAlert() + QStringLiteral("\n\n ") + Strings::error() +
                                      QStringLiteral(" : ") + QString::number(rawValue(result), 16).toUpper();
    messageManager_->addMessage(CustomMessage{
        .group = MessageGroup::bleErrorCode,
        .content = content,
        .buttonType = AlertButtonType::cancel,
        .endsTheProcess = true,
        .cancelAction =
            [this] {
                setShowBLEError(false);
                messageManager_->clearMessages(MessageGroup::bleErrorCode);
                processExit_.exit(ProcessExit::kFailure);
            },
    });
    raised(MessageGroup::bleErrorCode);
}

} // namespace peliko
