// The printer link itself under arbitrary replies: the real printer service
// and its tasks, the simulated printer straight behind the link's Bluetooth
// interface, all in virtual time. The input is a script of what becomes of
// each reply the printer sends (see ReplyScript) through a connection with
// its information fetch, a print of one copy and a firmware update. Whatever
// the printer sends, nothing may crash or throw past the service, and once
// the printer answers properly again every task must end: a task may stay
// only where a busy printer or a print to be looked at keeps it, or where the
// low-battery alert went up (the user's answer to it ends the application).

#include "ReplyScript.h"

#include "core/NotificationSender.h"
#include "core/PelikoError.h"
#include "core/RequestError.h"
#include "link/Service/PelikoService.h"
#include "link/Service/PelikoServiceDelegate.h"
#include "tests/support/VirtualScheduler.h"
#include "tools/simulated_printer/InProcessRadio.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QObject>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace std::chrono_literals;
using peliko::PelikoError;
using peliko::PelikoService;
using peliko::PelikoTask;

// Bytes standing for a JPEG: the task sends what it is given as it is.
const peliko::Bytes kImage(1500, 0x5A);

constexpr std::string_view kFirmware = ":10000000202122232425262728292A2B2C2D2E2F78\n"
                                       ":10001000303132333435363738393A3B3C3D3E3F68\n"
                                       ":10002000404142434445464748494A4B4C4D4E4F58\n"
                                       ":10003000505152535455565758595A5B5C5D5E5F48\n"
                                       ":00000001FF\n";

// Longer than the longest wait of any step (31 s for the first information,
// twice a backup's announced time plus 15 s), so that a task that is still
// there afterwards would wait for ever.
constexpr auto kLongestWait = 10min;
// The longest a step of the dialogue runs before the next one is started.
constexpr auto kStepTime = 120s;

// The user interface as far as the dialogue needs it: each print transfer
// that ends is followed by its copy, and the last task error and the alerts
// of the error bus are kept.
class Operator final : public peliko::PelikoServiceDelegate {
public:
    explicit Operator(PelikoService& service)
        : service_(service),
          alerts_(QObject::connect(&peliko::NotificationSender::shared(), &peliko::NotificationSender::errorNotification,
                                   [this](const peliko::ErrorNotification&) { alertRaised_ = true; })) {}
    ~Operator() override { QObject::disconnect(alerts_); }

    Operator(const Operator&) = delete;
    Operator& operator=(const Operator&) = delete;

    void pelikoServiceDidStart(PelikoService&, PelikoTask didStart) override {
        reports_ += "didStart " + std::to_string(static_cast<int>(didStart)) + "\n";
    }

    void pelikoServiceDidEnd(PelikoService&, PelikoTask didEnd) override {
        reports_ += "didEnd " + std::to_string(static_cast<int>(didEnd)) + "\n";
        if (didEnd == PelikoTask::IMAGE_TRANSFER) {
            try {
                service_.startPrintImage();
            } catch (const PelikoError&) {
                // Refused as the operation may be; the service says why.
            }
        }
    }

    void pelikoService(PelikoService&, const PelikoError& taskError, PelikoTask task, bool closesTask) override {
        reports_ += "taskError " + std::to_string(static_cast<int>(taskError.errorCode())) + " " +
                    std::to_string(static_cast<int>(taskError.resultCode())) + " of kind " +
                    std::to_string(static_cast<int>(task)) + (closesTask ? ", closing" : ", the task goes on") + "\n";
        lastErrorKeptTheTask_ = !closesTask;
    }

    // The task kinds started and ended and the task errors, one line each, for a report of a fault.
    const std::string& reports() const { return reports_; }

    // The last task error did not close the task (a busy printer asked
    // again), or an alert went up whose answer ends the application.
    bool mayKeepTheTask() const { return alertRaised_ || lastErrorKeptTheTask_; }

private:
    PelikoService& service_;
    QMetaObject::Connection alerts_;
    bool alertRaised_ = false;
    bool lastErrorKeptTheTask_ = false;
    std::string reports_;
};

// Runs the virtual clock until the service holds no task, at most `limit`.
void runUntilIdle(peliko::test::VirtualScheduler& scheduler, PelikoService& service,
                  std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit && service.task(); waited += 1s) {
        scheduler.advance(1s);
    }
}

void attempt(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const PelikoError&) {
        // A refused operation is an answer of the service, not a fault.
    } catch (const peliko::RequestError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Settings and user defaults go to a folder of this run, never the user's;
    // in memory where the system offers it, since the link saves them with a
    // sync to disk that would otherwise take most of every run.
    static QTemporaryDir home(QDir(QStringLiteral("/dev/shm")).exists()
                                  ? QStringLiteral("/dev/shm/peliko-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/peliko-fuzz-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    static QCoreApplication application(*argc, *argv);
    std::cout.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    peliko::test::VirtualScheduler scheduler;
    scheduler.setSettle([] {});
    const peliko::ScopedScheduler scope(scheduler);

    peliko::fuzz::ReplyScript script(data, size);
    peliko::simulator::SimulatedPrinter printer({}, {}, scheduler);
    const auto peripheral = std::make_shared<peliko::simulator::InProcessPeripheral>(printer, scheduler);
    peripheral->setReplyFilter([&](const peliko::Bytes& reply) { return script.notificationsFor(reply); });
    {
        PelikoService service(
            [&] { return std::make_unique<peliko::simulator::InProcessCentral>(peripheral, printer, scheduler); });
        const auto user = std::make_shared<Operator>(service);
        service.delegate = user;

        service.startScanning();
        scheduler.advance(100ms);
        if (!service.devices().empty()) {
            attempt([&] { service.connectDevice(service.devices().front()); });
        }
        scheduler.advance(1s);
        runUntilIdle(scheduler, service, kStepTime);

        attempt([&] { service.sendPrintImageData(kImage, peliko::PICTURE_OPTION::PICINF_PICOP_NONE); });
        runUntilIdle(scheduler, service, kStepTime);

        attempt([&] {
            service.sendFirmwareUpdateData(
                peliko::ByteView(reinterpret_cast<const std::uint8_t*>(kFirmware.data()), kFirmware.size()));
        });
        runUntilIdle(scheduler, service, kLongestWait);

        if (service.task() && !user->mayKeepTheTask()) {
            std::cerr << "a task is left running with no end in sight after:\n"
                      << user->reports();
            std::abort();
        }
        service.delegate.reset();
    }
    peripheral->disconnect();
    return 0;
}
