#pragma once

#include "imaging/ImageRotation/RotatePreferenceVM.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/PelikoTask.h"
#include "window/PrintBar/PrintPreparation.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace peliko {

class MainViewModel;
class PelikoService;
class UsageAnalytics;
struct CustomMessage;

// The window's print run, from a press of Print to the end of the process,
// as one explicit state. The print bar is a view of it: it forwards the press
// and shows the alert of a failed check. Every state has a way out, so that
// a print ends in its copies, in an alert whose answer ends the process with
// 255, or back at a usable window:
//
// - idle: Print moves it on.
// - scheduled: the checks run kPrintDelay after Print.
// - checking: the checks stop it with the bar's alert (back to idle), put
//   the film question up, or hand the print on. After the question's OK it
//   asks the printer's status: the status report runs the checks again, the
//   printer's disconnection brings it back to idle, the link's watchdog
//   bounds the wait.
// - filmQuestion: the person's OK or Cancel.
// - waiting: a colour pass stored or a task of the link ended moves it on;
//   kWaitBound ends it with the unknown-error alert.
// - handedToLink, transferring, printing: the link's progress and end
//   reports move it on, the last copy's end finishes it; its errors and its
//   watchdog raise alerts that fail it.
// - finished: the handlers end the process with 0 two seconds later.
// - failed: an alert whose answer ends the process with 255 is up, or the
//   exit after the film question's Cancel is on its way.
//
// From checking on, an alert that ends the process when answered (a task
// error, or the printer or Bluetooth gone while printing) makes the run
// failed. Timers go through the shared scheduler.
class PrintRun final : public QObject {
    Q_OBJECT

public:
    enum class State {
        idle,
        scheduled,
        checking,
        filmQuestion,
        waiting,
        handedToLink,
        transferring,
        printing,
        finished,
        failed,
    };
    Q_ENUM(State)

    // Seconds from the Print button to the checks, and from giving up to the exit.
    static constexpr double kPrintDelay = 1.0;
    static constexpr double kExitDelay = 2.0;
    // Seconds the run waits for a colour pass or a task of the link before
    // it gives the print up: longer than a busy printer's print time and the
    // link's own watchdog.
    static constexpr double kWaitBound = 60.0;
    // The JPEG size limit the printer takes, in kilobytes.
    static constexpr double kCompressionSizeInKb = 203.0;
    // The angle the main view gives the print.
    static constexpr double kRotationDegree = -0.5;

    // The model, the printer service and the analytics must outlive the run.
    PrintRun(MainViewModel& model, PelikoService& printerService, UsageAnalytics& analytics,
             QObject* parent = nullptr);
    ~PrintRun() override;

    // While printing, the copy on the printer is the image settings' current copy.
    State state() const { return state_; }
    // The print made ahead from the image settings.
    const PrintPreparation& preparation() const { return preparation_; }

    // Print: from idle, the checks run kPrintDelay later; otherwise nothing.
    void pressPrint();
    // The checks, and on to the link when they pass.
    void printProcess();

signals:
    void stateChanged(PrintRun::State state);
    // A check stopped the press; the bar shows `text` in its alert.
    void checkFailed(const QString& text);

private:
    void setState(State state);
    // The film question's answers.
    CustomMessage filmQuestion();
    // False when the question is no longer up.
    bool takeDownFilmQuestion();
    void checkFilmAgain();
    void giveUpAfterFilmQuestion();
    void askPrinterStatus();
    void printerStatusArrived();
    // Sends when neither a colour pass nor a task of the link is pending;
    // else waits for them, up to kWaitBound.
    void sendWhenFree();
    void recheckLater();
    void stopWaiting();
    void sendFinalImage();
    // Hands the print to the link, true when the link took it.
    bool handOver(const std::function<void()>& send);
    // The print could not be handed to the printer: the alert whose button
    // ends the process as failed.
    void printCouldNotStart(const std::string& reason);
    // The link's reports as far as they move the run.
    void taskRunning(int progress, PelikoTask task);
    void taskEnded(PelikoTask task);
    void printerGone();
    // An alert went up; one whose answer ends the process fails the run.
    void alertRaised(bool endsTheProcess);

    MainViewModel& model_;
    PelikoService& printerService_;
    UsageAnalytics& analytics_;
    Scheduler& scheduler_;
    RotatePreferenceVM rotatePreferenceViewModel_{kRotationDegree};
    PrintPreparation preparation_;
    State state_ = State::idle;
    // After the waiting: ask the printer's status (the film question's OK) or send.
    bool statusWanted_ = false;
    std::optional<Scheduler::TimerId> waitBound_;
};

} // namespace peliko
