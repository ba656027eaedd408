/*
 * Drives a print as a table of states. The press, timers, link reports and alerts all become
 * events for handle(), which finds the fitting row, changes the state and runs the row's action. A
 * press leads through a delay and the checks to a wait for a free link, then to the hand-off, the
 * transfer and the printing; an odd film count takes a detour through a question and a fresh
 * status request. A time bound watches the waiting and link states. A callback that comes too late
 * finds no row for its event.
 */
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
#include "link/Service/PrintLink.h"
#include "protocol/PelikoPrinterInfo.h"
#include "window/Alerts/CustomMessage.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/MainView/MainViewModel.h"
#include "window/PrintBar/PrintCanvas.h"
#include "window/PrintBar/PrintSettings.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Service/ProcessExit.h"
#include "window/Service/UsageAnalytics.h"

#include <QPointer>

#include <utility>

namespace peliko {
namespace {

using Stage = AppState::Stage;

// The film counts a printer may report; any other count asks the user first.
constexpr qint64 kFewestFilms = 1;
constexpr qint64 kMostFilms = 10;

} // namespace

using enum PrintRun::State;

// The waiting states share one bound as long as the run moves among them, while each link state
// entered starts it afresh.
const PrintRun::States PrintRun::kWaitingStates{waitingToAsk, askingPrinter, waitingToSend};
const PrintRun::States PrintRun::kLinkStates{handedToLink, transferring, printing};

// Read from the top, and the first row whose event, state and guard fit is taken; an event without
// such a row is ignored. So a second press during a run does nothing, and finished and failed,
// which no row leaves, are final.
const PrintRun::Transition PrintRun::kTransitions[] = {
    {{idle}, Event::printPressed, scheduled, &PrintRun::scheduleChecks},
    {{scheduled}, Event::printDelayPassed, checking, &PrintRun::runChecks},
    {{checking}, Event::checksStopped, idle, &PrintRun::stopPress},
    {{checking}, Event::filmOutOfRange, filmQuestion, &PrintRun::askAboutFilm},
    {{checking}, Event::checksPassed, waitingToSend, &PrintRun::startPrint},
    {{filmQuestion}, Event::questionOk, waitingToAsk, &PrintRun::askAgain},
    {{filmQuestion}, Event::questionCancelled, failed, &PrintRun::giveUp},
    {{filmQuestion}, Event::questionGone, idle, &PrintRun::forgetQuestion},
    {{filmQuestion}, Event::printerGone, idle, &PrintRun::dropQuestion},
    {{waitingToAsk}, Event::linkFree, askingPrinter, &PrintRun::askPrinterStatus},
    {{askingPrinter}, Event::filmCountTold, checking, &PrintRun::runChecks},
    {{askingPrinter}, Event::linkFree, askingPrinter, &PrintRun::askPrinterStatus},
    {{askingPrinter}, Event::printCannotStart, failed, &PrintRun::tellPrintDidNotStart},
    {{waitingToAsk, askingPrinter}, Event::printerGone, idle},
    {{waitingToSend}, Event::linkFree, handedToLink, &PrintRun::sendPrint, &PrintRun::noPassPending},
    {{waitingToSend}, Event::passesSettled, waitingToSend, &PrintRun::waitForTheLink},
    {{handedToLink}, Event::printCannotStart, failed, &PrintRun::tellPrintDidNotStart},
    {{handedToLink}, Event::transferProgress, transferring},
    {{handedToLink, transferring}, Event::printProgress, printing},
    {{handedToLink}, Event::linkReported, handedToLink, &PrintRun::startBound},
    {{transferring}, Event::linkReported, transferring, &PrintRun::startBound},
    {{printing}, Event::linkReported, printing, &PrintRun::startBound},
    {kLinkStates, Event::lastCopyPrinted, finished},
    {kWaitingStates, Event::boundPassed, failed, &PrintRun::tellPrintDidNotStart},
    {kLinkStates, Event::boundPassed, failed, &PrintRun::tellLinkWentSilent},
    {{filmQuestion}, Event::endingAlertRaised, failed, &PrintRun::dropQuestion},
    {{scheduled, checking, waitingToAsk, askingPrinter, waitingToSend, handedToLink, transferring, printing},
     Event::endingAlertRaised,
     failed},
};

// Building preparation_ starts making the print at once, with the turn as it is now. The
// connections then translate what the model's objects signal into events, without checking the
// state themselves: the table decides what counts.
PrintRun::PrintRun(MainViewModel& model, PrintLink& link, UsageAnalytics& analytics, QObject* parent)
    : QObject(parent),
      model_(model),
      link_(link),
      analytics_(analytics),
      scheduler_(Scheduler::shared()),
      preparation_(model.imageSettings(), {rotatePreferenceViewModel_.rotationDegree, kCompressionSizeInKb}) {
    const PelikoServiceSignals* reports = &model.serviceReports();
    connect(reports, &PelikoServiceSignals::taskDidStart, this,
            [this](PelikoService*, PelikoTask task) { tellOfThePrint(task); });
    // An error of the print's task is also a sign of life: it moves the bound and does not by
    // itself fail the run.
    connect(reports, &PelikoServiceSignals::taskError, this,
            [this](PelikoService*, const PelikoError&, PelikoTask task, bool) { tellOfThePrint(task); });
    connect(reports, &PelikoServiceSignals::taskDidEnd, this,
            [this](PelikoService*, PelikoTask task) { tellOfThePrint(task); });
    // The report first moves the bound in the present state, then may advance the state. The first
    // transfer report takes handedToLink to transferring; later ones change nothing more than the
    // bound.
    connect(reports, &PelikoServiceSignals::taskRunning, this, [this](PelikoService*, int, PelikoTask task) {
        tellOfThePrint(task);
        if (task == PelikoTask::IMAGE_TRANSFER) {
            handle(Event::transferProgress);
        } else if (task == PelikoTask::PRINTING) {
            handle(Event::printProgress);
        }
    });
    connect(reports, &PelikoServiceSignals::didDisconnectDevice, this, [this] { handle(Event::printerGone); });
    connect(&model.viewModel(), &ImageProcessingViewModel::passesSettled, this,
            [this] { handle(Event::passesSettled); });

    NotificationHandler& alerts = model.notificationHandler();
    // Once such an alert is up the process is going to end, so the run fails from whichever state
    // it is active in. For an alert that follows the run's own failure the state is failed
    // already, and no row fits.
    connect(&alerts, &NotificationHandler::alertRaised, this, [this](const CustomMessage& alert) {
        if (alert.endsTheProcess) {
            handle(Event::endingAlertRaised);
        }
    });
    // Covers a question that is closed without either button's action. When the run takes the
    // question down itself it has left filmQuestion before, so this event is then ignored.
    connect(&alerts, &NotificationHandler::showUIErrorChanged, this, [this, &alerts] {
        if (!alerts.showUIError()) {
            handle(Event::questionGone);
        }
    });
    connect(&alerts.appState(), &AppStateViewModel::stageChanged, this, [this, &alerts] {
        if (alerts.appState().stage() == Stage::COMPLETED) {
            handle(Event::lastCopyPrinted);
        }
    });
}

// The timer's callback holds a bare this, unlike the QPointer callbacks, so it must be cancelled
// before the object goes.
PrintRun::~PrintRun() { stopBound(); }

void PrintRun::pressPrint() { handle(Event::printPressed); }

// Only the print's own reports count: the information the print task asks
// for on its way ends with the kind of any information.
void PrintRun::tellOfThePrint(PelikoTask task) {
    if (task == PelikoTask::IMAGE_TRANSFER || task == PelikoTask::PRINTING) {
        handle(Event::linkReported);
    }
}

void PrintRun::handle(Event event, const QString& detail) {
    for (const Transition& row : kTransitions) {
        if (row.on != event || !row.from.contains(state_) || (row.guard && !(this->*row.guard)())) {
            continue;
        }
        // The state changes before the action runs, because actions raise events themselves:
        // runChecks is entered in checking and its checksPassed needs that state to find its row.
        setState(row.to);
        if (row.action) {
            (this->*row.action)(detail);
        }
        // The action may have moved the state on, so going further down the table could match the
        // same event a second time.
        return;
    }
}

void PrintRun::setState(State state) {
    if (state_ == state) {
        // Rows that stay in their state end here, which is why the linkReported rows name
        // startBound as their action.
        return;
    }
    const State left = std::exchange(state_, state);
    // Going from waitingToAsk to askingPrinter leaves the bound running, so repeated status
    // requests cannot stretch it. From checking to waitingToSend it starts anew, and entering
    // handedToLink moves its start again.
    if (kLinkStates.contains(state) || (kWaitingStates.contains(state) && !kWaitingStates.contains(left))) {
        startBound();
    } else if (!kWaitingStates.contains(state)) {
        // Reached for states outside both sets, such as checking, filmQuestion or failed; a user
        // may take any time over the question.
        stopBound();
    }
    emit stateChanged(state);
}

// A print reports every data packet, so a report only moves the bound's
// start; the one timer, when it fires before the bound has passed from
// there, waits out the rest.
void PrintRun::startBound(const QString&) {
    boundStart_ = scheduler_.now();
    if (!bound_) {
        armBound(Scheduler::seconds(kWaitBound));
    }
}

// Were the bound 60 seconds and the last report 20 seconds after the start, the timer would fire
// at 60, find 40 passed and wait another 20.
void PrintRun::armBound(Scheduler::Duration delay) {
    bound_ = scheduler_.schedule(delay, [this] {
        // The timer has fired, so its handle is forgotten first; otherwise startBound would take
        // it for one still pending and arm no other.
        bound_.reset();
        const auto passed = std::chrono::duration_cast<Scheduler::Duration>(scheduler_.now() - boundStart_);
        if (passed < Scheduler::seconds(kWaitBound)) {
            armBound(Scheduler::seconds(kWaitBound) - passed);
            return;
        }
        handle(Event::boundPassed, QStringLiteral("a colour pass or a task of the printer link did not end"));
    });
}

void PrintRun::stopBound() {
    if (bound_) {
        scheduler_.cancel(*bound_);
        bound_.reset();
    }
}

// The delay is not cancelled when the run fails meanwhile: printDelayPassed then finds the state
// no longer scheduled and is ignored.
void PrintRun::scheduleChecks(const QString&) {
    asyncAfter(kPrintDelay, [run = QPointer(this)] {
        if (run) {
            run->handle(Event::printDelayPassed);
        }
    });
}

// Runs both after a press and after the printer has told its film count, and ends in exactly one
// event that leaves checking. A stop carries the alert's text as the event's detail, or none if an
// open sheet is the cause.
void PrintRun::runChecks(const QString&) {
    EventHandler& eventHandler = model_.eventHandler();
    if (eventHandler.search() == Strings::stopSearch()) {
        eventHandler.setSearch(Strings::search());
        link_.stopScanning();
        eventHandler.setSearchFlag(true);
    }
    eventHandler.setOpac(false);
    if (EventHandler::showSheet) {
        handle(Event::checksStopped);
        return;
    }
    if (model_.connectedDeviceDisplay().connectedDeviceName() == Strings::noDeviceConnected()) {
        handle(Event::checksStopped, Strings::noDeviceConnectedAlert());
        return;
    }
    const qint64 filmCount = model_.printerInfo().filmCount();
    // The range comes first: 0 or 11 films ask the question, while 2 films for 3 copies pass here
    // and stop at the copy check below.
    if (filmCount < kFewestFilms || filmCount > kMostFilms) {
        handle(Event::filmOutOfRange);
        return;
    }
    Log::file("printerInfo.filmRemaining");
    printLine(std::to_string(filmCount));
    if (filmCount < model_.imageSettings().copyCount()) {
        handle(Event::checksStopped, Strings::filmEnoughAlert());
        return;
    }
    handle(Event::checksPassed);
}

void PrintRun::stopPress(const QString& alertText) {
    if (!alertText.isEmpty()) {
        emit checkFailed(alertText);
    }
}

void PrintRun::askAboutFilm(const QString&) {
    NotificationHandler& alerts = model_.notificationHandler();
    alerts.messageManager().addMessage(filmQuestionMessage());
    alerts.setShowUIError(true);
}

// The wait for the link comes last, so that however soon the link is free, the spinner and the
// stage are set and the polling has been told to stop before sendPrint runs.
void PrintRun::startPrint(const QString&) {
    savePrintSettings(model_);
    model_.printerStatusInstance().setSpinnerFlag(true);
    link_.stopRy83Polling();
    model_.notificationHandler().appState().setStage(Stage::PRINTING);
    waitForTheLink();
}

// The buttons only raise events. An answer that arrives after the question was dropped, for
// instance because the printer disconnected, therefore has no effect.
CustomMessage PrintRun::filmQuestionMessage() {
    return {
        .group = MessageGroup::uiErrorCode,
        .content = Strings::filmEnoughOkCancelAlert(),
        .buttonType = AlertButtonType::okCancel,
        .alertTask = AlertTask::general,
        .okAction = [run = QPointer(this)] {
            if (run) {
                run->handle(Event::questionOk);
            }
        },
        .cancelAction = [run = QPointer(this)] {
            if (run) {
                run->handle(Event::questionCancelled);
            }
        },
    };
}

void PrintRun::takeDownFilmQuestion() {
    NotificationHandler& alerts = model_.notificationHandler();
    alerts.setShowUIError(false);
    alerts.messageManager().clearMessages(MessageGroup::uiErrorCode);
}

// The count the question was asked for may be seconds old: the printer is
// asked again, and the checks run on what it says now.
void PrintRun::askAgain(const QString&) {
    takeDownFilmQuestion();
    // The printer may have been lost while the question stood; printerGone then takes waitingToAsk
    // back to idle, and Print can be pressed again.
    if (!link_.isConnected()) {
        handle(Event::printerGone);
        return;
    }
    waitForTheLink();
}

void PrintRun::giveUp(const QString&) {
    takeDownFilmQuestion();
    Log::file("COMMUNICATION LOG : PRINT FAILURE DUETO B2, NO FILM");
    if (UsageAnalytics::hasConsent()) {
        const DatasForPostHog& datas = DatasForPostHog::shared();
        analytics_.postPrintFailureEvent(QStringLiteral("B2"),
                                         datas.deviceModelNumber + QLatin1Char('-') + datas.deviceSerialNumber);
    }
    // Captures the exit object instead of the run, so the process ends even if the run is
    // destroyed during the delay.
    asyncAfter(ProcessExit::kExitDelay, [&exit = model_.processExit()] { exit.exit(ProcessExit::kFailure); });
}

// The question is no longer shown when this runs, so only its message is left to clear.
void PrintRun::forgetQuestion(const QString&) {
    model_.notificationHandler().messageManager().clearMessages(MessageGroup::uiErrorCode);
}

void PrintRun::dropQuestion(const QString&) { takeDownFilmQuestion(); }

// The count the question was asked on is the window's; only the printer's
// status reply tells the count the checks run on. A status request that ends
// without one (answered by another reply, say) is asked again.
void PrintRun::askPrinterStatus(const QString&) {
    try {
        link_.getPrinterInfo([run = QPointer(this)](const PelikoPrinterInfo& status) {
            if (!run) {
                return;
            }
            PrinterInfo& printer = run->model_.printerInfo();
            printer.setFilmRemaining(QString::number(status.filmRemaining));
            // The count must be stored before filmCountTold, since runChecks reads it from the
            // model within that call.
            printer.setFilmCount(status.filmRemaining);
            run->handle(Event::filmCountTold);
        });
    } catch (const PelikoError& error) {
        refused(error, QStringLiteral("the printer's status could not be asked"));
        return;
    }
    // Free again once the status request has been answered and its task has ended.
    waitForTheLink();
}

// While the printer is being asked, a lost connection takes the run back to idle without an alert
// from here. Other errors fail the run, with what as the reason in the log.
void PrintRun::refused(const PelikoError& error, const QString& what) {
    printLine(error.errorDescription());
    if (error.errorCode() == PelikoErrorCode::FAIL_TO_CONNECT && !link_.isConnected()) {
        handle(Event::printerGone);
    } else {
        handle(Event::printCannotStart, what);
    }
}

// A linkFree that comes when the run has moved past its waiting finds no row, so a leftover wait
// cannot send the print twice.
void PrintRun::waitForTheLink(const QString&) {
    link_.whenLinkFree([run = QPointer(this)] {
        if (run) {
            run->handle(Event::linkFree);
        }
    });
}

// A colour pass still on its way would leave the print without the corrections set last.
bool PrintRun::noPassPending() const { return !model_.viewModel().hasPendingPass(); }

// Takes the print made ahead if it fits the current settings and the link accepts it, and
// otherwise makes the canvas here, while the caller waits. The state is already handedToLink, from
// which printCannotStart leads to failed.
void PrintRun::sendPrint(const QString&) {
    const bool rich = model_.imageSettings().selectedImageQuality() == ImageQuality::Rich;
    const PICTURE_OPTION option = rich ? PICTURE_OPTION::PICINF_PICOP_3DLUT : PICTURE_OPTION::PICINF_PICOP_NONE;
    std::string failure;
    try {
        // A print made ahead that the link will not take (a printer not known
        // to be a VEXA, a table file written since) is made again here.
        const PreparedPrintImage* prepared = preparation_.preparedForCurrentSettings();
        if (prepared && link_.sendPreparedPrintImage(*prepared, option)) {
            return;
        }
        const PrintCanvas canvas =
            printCanvas(model_.imageSettings().finalImageData(), rotatePreferenceViewModel_.rotationDegree);
        if (!canvas.image) {
            failure = canvas.failure;
        } else {
            link_.sendPrintImage(*canvas.image, kCompressionSizeInKb, option, rich);
        }
    } catch (const PelikoError& error) {
        refused(error, QString::fromUtf8(error.errorDescription()));
        return;
    } catch (const RequestError& error) {
        failure = error.text();
        printLine(failure);
    }
    // Empty means that the link took the image; from then on its reports, or their absence, decide
    // how the run goes on.
    if (!failure.empty()) {
        handle(Event::printCannotStart, QString::fromStdString(failure));
    }
}

// The print could not be handed to the printer: the alert whose button ends
// the process as failed.
void PrintRun::tellPrintDidNotStart(const QString& reason) {
    tellPrintFailed("THE PRINT DID NOT START: " + reason.toStdString());
}

// The print is with the link, and the link has told nothing of it for the
// whole bound: the same alert, whose answer ends the process as failed.
void PrintRun::tellLinkWentSilent(const QString&) { tellPrintFailed("THE PRINTER LINK REPORTED NOTHING OF THE PRINT"); }

// Shared end of both failures. The notification carries only an unknown device result, so the log
// is where the two can be told apart.
void PrintRun::tellPrintFailed(const std::string& why) {
    model_.printerStatusInstance().setSpinnerFlag(false);
    Log::file("COMMUNICATION LOG : PRINT FAILURE, " + why);
    NotificationSender::shared().postValueNotification(MessageGroup::bleErrorCode, ErrorNotification::kDeviceResult,
                                                       PelikoResult::UNKNOWN);
}

} // namespace peliko
