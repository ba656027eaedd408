#include "PrintRun.h"

#include "core/AsyncAfter.h"
#include "core/Console.h"
#include "core/Log.h"
#include "core/Model/AppState.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/NotificationSender.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/RequestError.h"
#include "core/Strings.h"
#include "imaging/ImageProcessingViewModel.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "window/Alerts/CustomMessage.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainViewModel.h"
#include "window/PrintBar/PrintCanvas.h"
#include "window/PrintBar/PrintSettings.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Service/ProcessExit.h"
#include "window/Service/UsageAnalytics.h"

#include <QPointer>

namespace peliko {
namespace {

using Stage = AppState::Stage;
using State = PrintRun::State;

// The film counts a printer may report; any other count asks the user first.
constexpr qint64 kFewestFilms = 1;
constexpr qint64 kMostFilms = 10;

// The states in which an alert that ends the process when answered ends the run too.
bool canFail(State state) {
    switch (state) {
    case State::checking:
    case State::filmQuestion:
    case State::waiting:
    case State::handedToLink:
    case State::transferring:
    case State::printing:
        return true;
    case State::idle:
    case State::scheduled:
    case State::finished:
    case State::failed:
        return false;
    }
    return false;
}

bool isWithTheLink(State state) {
    return state == State::handedToLink || state == State::transferring || state == State::printing;
}

} // namespace

PrintRun::PrintRun(MainViewModel& model, PelikoService& printerService, UsageAnalytics& analytics, QObject* parent)
    : QObject(parent),
      model_(model),
      printerService_(printerService),
      analytics_(analytics),
      scheduler_(Scheduler::shared()),
      preparation_(model.imageSettings(), {rotatePreferenceViewModel_.rotationDegree, kCompressionSizeInKb}) {
    const PelikoServiceSignals* reports = &model.serviceReports();
    connect(reports, &PelikoServiceSignals::taskRunning, this,
            [this](PelikoService*, int progress, PelikoTask task) { taskRunning(progress, task); });
    connect(reports, &PelikoServiceSignals::taskDidEnd, this,
            [this](PelikoService*, PelikoTask task) { taskEnded(task); });
    connect(reports, &PelikoServiceSignals::taskError, this, [this] {
        if (state_ == State::waiting) {
            recheckLater();
        }
    });
    connect(reports, &PelikoServiceSignals::didDisconnectDevice, this, &PrintRun::printerGone);
    connect(&model.viewModel(), &ImageProcessingViewModel::passesSettled, this, [this] {
        if (state_ == State::waiting) {
            sendWhenFree();
        }
    });

    NotificationHandler& alerts = model.notificationHandler();
    // The printer-off and Bluetooth-off alerts end the process only while printing.
    const auto whilePrinting = [this, &alerts] { alertRaised(alerts.appState().stage() == Stage::PRINTING); };
    connect(&alerts, &NotificationHandler::showBLEErrorChanged, this, [this, &alerts] {
        if (alerts.showBLEError()) {
            alertRaised(true);
        }
    });
    connect(&alerts, &NotificationHandler::showInformationChanged, this, [&alerts, whilePrinting] {
        if (alerts.showInformation()) {
            whilePrinting();
        }
    });
    connect(&alerts, &NotificationHandler::showAbnormalErrorChanged, this, [&alerts, whilePrinting] {
        if (alerts.showAbnormalError()) {
            whilePrinting();
        }
    });
    connect(&alerts.appState(), &AppStateViewModel::stageChanged, this, [this, &alerts] {
        if (alerts.appState().stage() == Stage::COMPLETED && isWithTheLink(state_)) {
            setState(State::finished);
        }
    });
}

PrintRun::~PrintRun() { stopWaiting(); }

void PrintRun::setState(State state) {
    if (state_ == state) {
        return;
    }
    state_ = state;
    emit stateChanged(state);
}

void PrintRun::pressPrint() {
    if (state_ != State::idle) {
        return;
    }
    setState(State::scheduled);
    asyncAfter(kPrintDelay, [run = QPointer(this)] {
        if (run && run->state_ == State::scheduled) {
            run->printProcess();
        }
    });
}

void PrintRun::printProcess() {
    if (state_ != State::idle && state_ != State::scheduled && state_ != State::checking) {
        return;
    }
    setState(State::checking);
    EventHandler& eventHandler = model_.eventHandler();
    if (eventHandler.search() == Strings::stopSearch()) {
        eventHandler.setSearch(Strings::search());
        printerService_.stopScanning();
        eventHandler.setSearchFlag(true);
    }
    eventHandler.setOpac(false);
    if (EventHandler::showSheet) {
        setState(State::idle);
        return;
    }
    if (model_.connectedDeviceDisplay().connectedDeviceName() == Strings::noDeviceConnected()) {
        setState(State::idle);
        emit checkFailed(Strings::noDeviceConnectedAlert());
        return;
    }
    const qint64 filmCount = model_.printerInfo().filmCount();
    if (filmCount < kFewestFilms || filmCount > kMostFilms) {
        setState(State::filmQuestion);
        NotificationHandler& alerts = model_.notificationHandler();
        alerts.messageManager().addMessage(filmQuestion());
        alerts.setShowUIError(true);
        return;
    }
    Log::file("printerInfo.filmRemaining");
    printLine(std::to_string(filmCount));
    if (filmCount < model_.imageSettings().copyCount()) {
        setState(State::idle);
        emit checkFailed(Strings::filmEnoughAlert());
        return;
    }
    savePrintSettings(model_);
    model_.printerStatusInstance().setSpinnerFlag(true);
    printerService_.stopRy83Polling();
    model_.notificationHandler().appState().setStage(Stage::PRINTING);
    sendWhenFree();
}

CustomMessage PrintRun::filmQuestion() {
    return {
        .group = MessageGroup::uiErrorCode,
        .content = Strings::filmEnoughOkCancelAlert(),
        .buttonType = AlertButtonType::okCancel,
        .alertTask = AlertTask::general,
        .okAction = [run = QPointer(this)] {
            if (run) {
                run->checkFilmAgain();
            }
        },
        .cancelAction = [run = QPointer(this)] {
            if (run) {
                run->giveUpAfterFilmQuestion();
            }
        },
    };
}

// The question goes at the first answer: a press that reached it before it
// went finds the run moved on and does nothing.
bool PrintRun::takeDownFilmQuestion() {
    if (state_ != State::filmQuestion) {
        return false;
    }
    NotificationHandler& alerts = model_.notificationHandler();
    alerts.setShowUIError(false);
    alerts.messageManager().clearMessages(MessageGroup::uiErrorCode);
    return true;
}

// The count the question was asked for may be seconds old: the printer is
// asked again, and the checks run on what it says now.
void PrintRun::checkFilmAgain() {
    if (!takeDownFilmQuestion()) {
        return;
    }
    const PeripheralPtr& printer = printerService_.central().connectedDevice;
    if (!printer || !BTConnectionService::isConnected(*printer)) {
        setState(State::idle);
        return;
    }
    setState(State::checking);
    statusWanted_ = true;
    sendWhenFree();
}

void PrintRun::giveUpAfterFilmQuestion() {
    if (!takeDownFilmQuestion()) {
        return;
    }
    setState(State::failed);
    Log::file("COMMUNICATION LOG : PRINT FAILURE DUETO B2, NO FILM");
    if (UsageAnalytics::hasConsent()) {
        const DatasForPostHog& datas = DatasForPostHog::shared();
        analytics_.postPrintFailureEvent(QStringLiteral("B2"),
                                         datas.deviceModelNumber + QLatin1Char('-') + datas.deviceSerialNumber);
    }
    asyncAfter(kExitDelay, [&exit = model_.processExit()] { exit.exit(ProcessExit::kFailure); });
}

void PrintRun::askPrinterStatus() {
    try {
        printerService_.getPrinterInfo();
    } catch (const PelikoError& error) {
        printLine(error.errorDescription());
        printCouldNotStart("the printer's status could not be asked");
    }
}

void PrintRun::printerStatusArrived() {
    statusWanted_ = false;
    if (const auto& record = printerService_.central().printerInfo) {
        PrinterInfo& printer = model_.printerInfo();
        printer.setFilmRemaining(QString::number(record->filmRemaining));
        printer.setFilmCount(record->filmRemaining);
    }
    printProcess();
}

// A colour pass still on its way would leave the print without the
// corrections set last, and the link takes one task at a time.
void PrintRun::sendWhenFree() {
    const bool passPending = !statusWanted_ && model_.viewModel().hasPendingPass();
    if (passPending || printerService_.isTaskRunning()) {
        if (!waitBound_) {
            waitBound_ = scheduler_.schedule(Scheduler::seconds(kWaitBound), [run = QPointer(this)] {
                if (run) {
                    run->waitBound_.reset();
                    run->printCouldNotStart("a colour pass or a task of the printer link did not end");
                }
            });
        }
        setState(State::waiting);
        return;
    }
    stopWaiting();
    if (statusWanted_) {
        setState(State::checking);
        askPrinterStatus();
    } else {
        sendFinalImage();
    }
}

// A closing task error is reported before the link lets the task go.
void PrintRun::recheckLater() {
    scheduler_.schedule(Scheduler::Duration::zero(), [run = QPointer(this)] {
        if (run && run->state_ == State::waiting) {
            run->sendWhenFree();
        }
    });
}

void PrintRun::stopWaiting() {
    if (waitBound_) {
        scheduler_.cancel(*waitBound_);
        waitBound_.reset();
    }
}

void PrintRun::sendFinalImage() {
    const bool rich = model_.imageSettings().selectedImageQuality() == ImageQuality::Rich;
    const PICTURE_OPTION option = rich ? PICTURE_OPTION::PICINF_PICOP_3DLUT : PICTURE_OPTION::PICINF_PICOP_NONE;
    // A print made ahead that the link will not take (a printer not known
    // to be a VEXA, a table file written since) is made again here.
    if (const PreparedPrintImage* prepared = preparation_.preparedForCurrentSettings()) {
        bool taken = false;
        if (!handOver([&] { taken = printerService_.sendPreparedPrintImage(*prepared, option); }) || taken) {
            return;
        }
    }
    const PrintCanvas canvas =
        printCanvas(model_.imageSettings().finalImageData(), rotatePreferenceViewModel_.rotationDegree);
    if (!canvas.image) {
        printCouldNotStart(canvas.failure);
        return;
    }
    handOver([&] { printerService_.sendPrintImage(*canvas.image, kCompressionSizeInKb, option, rich); });
}

bool PrintRun::handOver(const std::function<void()>& send) {
    // Handed over before the call: the link may report the transfer from inside it.
    setState(State::handedToLink);
    try {
        send();
        return true;
    } catch (const PelikoError& error) {
        printLine(error.errorDescription());
        printCouldNotStart(std::string(error.errorDescription()));
    } catch (const RequestError& error) {
        printLine(error.text());
        printCouldNotStart(error.text());
    }
    return false;
}

void PrintRun::printCouldNotStart(const std::string& reason) {
    stopWaiting();
    statusWanted_ = false;
    setState(State::failed);
    model_.printerStatusInstance().setSpinnerFlag(false);
    Log::file("COMMUNICATION LOG : PRINT FAILURE, THE PRINT DID NOT START: " + reason);
    NotificationSender::shared().postValueNotification(MessageGroup::bleErrorCode, ErrorNotification::kDeviceResult,
                                                       PelikoResult::UNKNOWN);
}

void PrintRun::taskRunning(int, PelikoTask task) {
    if (task == PelikoTask::IMAGE_TRANSFER && state_ == State::handedToLink) {
        setState(State::transferring);
    } else if (task == PelikoTask::PRINTING && isWithTheLink(state_)) {
        setState(State::printing);
    }
}

void PrintRun::taskEnded(PelikoTask task) {
    if (state_ == State::waiting) {
        recheckLater();
    } else if (state_ == State::checking && statusWanted_ && task == PelikoTask::INFO) {
        printerStatusArrived();
    }
}

// The printer went while its status was asked: the window is usable again,
// and Print says that no printer is connected.
void PrintRun::printerGone() {
    if ((state_ == State::checking || state_ == State::waiting) && statusWanted_) {
        stopWaiting();
        statusWanted_ = false;
        setState(State::idle);
    }
}

void PrintRun::alertRaised(bool endsTheProcess) {
    if (endsTheProcess && canFail(state_)) {
        stopWaiting();
        statusWanted_ = false;
        setState(State::failed);
    }
}

} // namespace peliko
