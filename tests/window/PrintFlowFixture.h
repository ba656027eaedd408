#pragma once

#include "tests/link/PrintImageFixture.h"
#include "tests/window/FakeBluetoothPower.h"
#include "tests/window/RecordingAnalytics.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/PrinterEventHandlers.h"
#include "window/PrintBar/PrinterStatus.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Views/MainWindow.h"

#include <QByteArray>

#include <chrono>
#include <memory>
#include <vector>

namespace peliko::test {

// Every exit asked for, with the virtual time it was asked at.
class TimedExit final : public ProcessExit {
public:
    struct Exit {
        int status;
        Scheduler::Duration at;
        bool operator==(const Exit&) const = default;
    };

    explicit TimedExit(const VirtualScheduler& clock) : clock_(clock) {}
    void exit(int status) override { exits.push_back({status, clock_.elapsed()}); }

    std::vector<int> statuses() const {
        std::vector<int> only;
        for (const Exit& exit : exits) {
            only.push_back(exit.status);
        }
        return only;
    }

    std::vector<Exit> exits;

private:
    const VirtualScheduler& clock_;
};

// The values the window keeps for the whole process, as a fresh process has them.
struct FreshProcessState {
    FreshProcessState();
    ~FreshProcessState();
};

// The print bar and the printer-event handlers of a main window on the
// printer service of the simulated printer, in virtual time: the window's
// part of a print from the Print button to the exit.
class PrintFlowFixture : public PrintImageFixture {
protected:
    PrintFlowFixture();

    // The job page as the main view holds it: a landscape photograph as a JPEG.
    static const QByteArray& jobImage();

    // Scans and connects the printer as the user does, through the handlers,
    // and waits out the fetch and the settling of the connection.
    void connectPrinter();
    // A click on the bar's Print button.
    void pressPrint();
    // A click on the bar's Print button and the 1.0 s before the print process.
    void pressPrintAndWait();

    // The analytics events since the printer was connected.
    std::vector<std::string> events() const;

    FreshProcessState fresh_;
    std::shared_ptr<PelikoServiceSignals> reports_ = std::make_shared<PelikoServiceSignals>();
    FakeBluetoothPower power_;
    TimedExit exit_{scheduler_};
    RecordingAnalytics analytics_;
    MainViewModel model_{{*reports_, power_, exit_}};
    PrinterEventHandlers handlers_{model_, analytics_};
    MainWindow window_;
    PrinterStatus* bar_;
};

} // namespace peliko::test
