#pragma once

#include "imaging/ImageRotation/RotatePreferenceVM.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/PelikoTask.h"
#include "window/PrintBar/PrintPreparation.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

namespace peliko {

class MainViewModel;
class PelikoError;
class PrintLink;
class UsageAnalytics;
struct CustomMessage;

// The window's print run, from a press of Print to the end of the process:
// one machine, whose state nothing else holds. handle() takes an event in a
// state to the next state, then runs that row's action; an event with no row
// for the state changes nothing. A print ends in its copies, in an alert
// whose answer ends the process with 255, or back at idle, where Print
// answers.
//
//   state           event               next            action
//   idle            printPressed        scheduled       the checks kPrintDelay later
//   scheduled       printDelayPassed    checking        the checks
//   checking        checksStopped       idle            the bar's alert of the check, if any
//   checking        filmOutOfRange      filmQuestion    the film question up
//   checking        checksPassed        waitingToSend   settings saved, busy, idle poll off, stage PRINTING;
//                                                         wait for the link
//   filmQuestion    questionOk          waitingToAsk    the question down; wait for the link
//                                                         (printerGone at once when no printer is connected)
//   filmQuestion    questionCancelled   failed          the question down, log, "B2" event, exit 2 s later
//   filmQuestion    questionGone        idle            its message removed
//   filmQuestion    printerGone         idle            the question down
//   waitingToAsk    linkFree            askingPrinter   the status request; wait for the link
//                                                         (printerGone at once when the printer is gone)
//   askingPrinter   filmCountTold       checking        the checks, on the count of the printer's status reply
//   askingPrinter   linkFree            askingPrinter   the status request again: the last one ended
//                                                         without the printer's status
//   askingPrinter   printCannotStart    failed          busy off, log line, unknown-error alert
//   waitingToAsk,   printerGone         idle
//   askingPrinter
//   waitingToSend   linkFree            handedToLink    the print sent; only when no colour pass is pending
//                                                         (printerGone when the printer is gone)
//   waitingToSend   passesSettled       waitingToSend   wait for the link
//   handedToLink    printCannotStart    failed          busy off, log line, unknown-error alert
//   handedToLink    transferProgress    transferring
//   handedToLink,   printProgress       printing
//   transferring
//   handedToLink    linkReported        handedToLink    the bound again
//   transferring    linkReported        transferring    the bound again
//   printing        linkReported        printing        the bound again
//   handedToLink,   lastCopyPrinted     finished        (the handlers end the process with 0)
//   transferring,
//   printing
//   waitingToAsk,   boundPassed         failed          busy off, log line, unknown-error alert
//   askingPrinter,
//   waitingToSend
//   handedToLink,   boundPassed         failed          busy off, log line, unknown-error alert
//   transferring,
//   printing
//   filmQuestion    endingAlertRaised   failed          the question down
//   scheduled,      endingAlertRaised   failed
//   checking, the
//   waiting and the
//   link's states
//
// The link is free when it holds no task and awaits no answer, so that the
// status request and the print go out alone. The idle poll goes on under the
// film question, so that the printer stays awake; the status request takes
// its turn between two of its requests. A printer found gone when the status
// request or the print is to go out is the printer gone: the loss's own
// report tells the person, as when it comes first. Every state that waits on
// something else has a bound, kWaitBound: the waiting states one from the
// first of them, the link's states one from entering them and from each
// report of the link. Timers go through the shared scheduler.
class PrintRun final : public QObject {
    Q_OBJECT

public:
    enum class State {
        idle,
        scheduled,
        checking,
        filmQuestion,
        waitingToAsk,
        askingPrinter,
        waitingToSend,
        handedToLink,
        transferring,
        printing,
        finished,
        failed,
    };
    Q_ENUM(State)

    // Seconds from the Print button to the checks.
    static constexpr double kPrintDelay = 1.0;
    // Seconds the run waits for the link or a colour pass, and then for a
    // report of the link on the print, before it gives the print up: longer
    // than a busy printer's print time and the link's own watchdog.
    static constexpr double kWaitBound = 60.0;
    // The JPEG size limit the printer takes, in kilobytes.
    static constexpr double kCompressionSizeInKb = 203.0;
    // The angle the main view gives the print.
    static constexpr double kRotationDegree = -0.5;

    // The model, the printer link and the analytics must outlive the run.
    PrintRun(MainViewModel& model, PrintLink& link, UsageAnalytics& analytics, QObject* parent = nullptr);
    ~PrintRun() override;

    // While printing, the copy on the printer is the image settings' current copy.
    State state() const { return state_; }
    // The print made ahead from the image settings.
    const PrintPreparation& preparation() const { return preparation_; }

    // Print pressed.
    void pressPrint();

signals:
    void stateChanged(PrintRun::State state);
    // A check stopped the press; the bar shows `text` in its alert.
    void checkFailed(const QString& text);

private:
    enum class Event {
        printPressed,
        printDelayPassed,
        checksStopped,
        filmOutOfRange,
        checksPassed,
        questionOk,
        questionCancelled,
        // Another alert took the question down.
        questionGone,
        // The link holds no task and awaits no answer.
        linkFree,
        // The printer's status reply told its film count.
        filmCountTold,
        passesSettled,
        // The printer went, by itself or with Bluetooth.
        printerGone,
        printCannotStart,
        transferProgress,
        printProgress,
        // A report of the print from the link: its start, progress, error or end.
        linkReported,
        lastCopyPrinted,
        boundPassed,
        // An alert whose answer ends the process went up.
        endingAlertRaised,
    };

    // The states a row of the table holds for.
    class States {
    public:
        constexpr States(std::initializer_list<State> states) {
            for (const State state : states) {
                bits_ |= bit(state);
            }
        }
        constexpr bool contains(State state) const { return (bits_ & bit(state)) != 0; }

    private:
        static constexpr std::uint32_t bit(State state) { return std::uint32_t{1} << static_cast<unsigned>(state); }
        std::uint32_t bits_ = 0;
    };

    // An action gets the event's detail: the text of a check's alert, or why the print cannot start.
    using Action = void (PrintRun::*)(const QString& detail);
    using Guard = bool (PrintRun::*)() const;
    struct Transition {
        States from;
        Event on;
        State to;
        Action action = nullptr;
        // The row holds only when it says yes.
        Guard guard = nullptr;
    };
    static const Transition kTransitions[];
    static const States kWaitingStates;
    static const States kLinkStates;

    void handle(Event event, const QString& detail = {});
    // A report of the link on a task of `task`'s kind.
    void tellOfThePrint(PelikoTask task);
    void setState(State state);

    // The actions of the table.
    void scheduleChecks(const QString&);
    void runChecks(const QString&);
    void stopPress(const QString& alertText);
    void askAboutFilm(const QString&);
    void startPrint(const QString&);
    void askAgain(const QString&);
    void giveUp(const QString&);
    void forgetQuestion(const QString&);
    void dropQuestion(const QString&);
    void askPrinterStatus(const QString&);
    void waitForTheLink(const QString& = {});
    void sendPrint(const QString&);
    void tellPrintDidNotStart(const QString& reason);
    void tellLinkWentSilent(const QString&);
    // Busy off, the failure's log line, and the unknown-error alert, whose answer ends the process.
    void tellPrintFailed(const std::string& why);
    void startBound(const QString& = {});
    void armBound(Scheduler::Duration delay);
    bool noPassPending() const;

    CustomMessage filmQuestionMessage();
    void takeDownFilmQuestion();
    // A link operation refused for want of a printer: the printer is gone,
    // and its loss is told as when it comes first; any other refusal is the
    // print's failure.
    void refused(const PelikoError& error, const QString& what);
    void stopBound();

    MainViewModel& model_;
    PrintLink& link_;
    UsageAnalytics& analytics_;
    Scheduler& scheduler_;
    RotatePreferenceVM rotatePreferenceViewModel_{kRotationDegree};
    PrintPreparation preparation_;
    State state_ = State::idle;
    std::optional<Scheduler::TimerId> bound_;
    Scheduler::Clock::time_point boundStart_;
};

} // namespace peliko
