#pragma once

#include "core/UserDefaults.h"
#include "link/Service/PelikoService.h"
#include "link/Service/PelikoServiceDelegate.h"
#include "tests/support/VirtualScheduler.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QMetaObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace peliko::test {

// What passed between the application and the printer, and what the printer
// service told its delegate and the error bus, one line each with the virtual
// time: "1000 ms -> SUPPORT_FUNCTION_INFO 02" (a request and its payload),
// "1000 ms <- SUPPORT_FUNCTION_INFO OK" (a reply and its result),
// "1000 ms didEnd INFO" (a report).
class Dialogue {
public:
    explicit Dialogue(const Scheduler& clock) : clock_(clock), start_(clock.now()) {}

    void add(const std::string& line);
    void addFrame(const simulator::TranscriptEntry& entry);
    std::vector<std::string> take() { return std::exchange(lines_, {}); }
    // Forgets every line up to the first one that holds `marker`, that one included.
    void dropThrough(std::string_view marker);

private:
    const Scheduler& clock_;
    Scheduler::Clock::time_point start_;
    std::vector<std::string> lines_;
};

// A receiver of the printer service's reports that writes each into the
// dialogue: "didEnd INFO", "taskError (1100, C2, E0001) INFO",
// "didFetchConnectedDeviceDetails PELIKO-P-A3-0001". A report that does not
// name the expected service as its first argument is marked "(another service)".
class RecordingDelegate final : public PelikoServiceDelegate {
public:
    RecordingDelegate(Dialogue& dialogue, const PelikoService& service) : dialogue_(dialogue), service_(service) {}

    void pelikoService(PelikoService& service, bool didStart, const std::optional<PelikoError>& error) override;
    void pelikoServiceDidFound(PelikoService& service, const PeripheralPtr& didFound) override;
    void pelikoServiceDidUpdate(PelikoService& service, const PeripheralPtr& didUpdate) override;
    void pelikoServiceDidConnect(PelikoService& service, const PeripheralPtr& didConnect) override;
    void pelikoServiceDidFetchConnectedDeviceDetails(PelikoService& service, const PeripheralPtr& device) override;
    void pelikoService(PelikoService& service, const PeripheralPtr& didDisconnectDevice,
                       const std::optional<PelikoError>& error) override;
    void pelikoService(PelikoService& service, const PeripheralPtr& didFailToConnect,
                       std::exception_ptr error) override;
    void pelikoServiceDidUpdateDeviceName(PelikoService& service, const PeripheralPtr& device) override;
    void pelikoServiceDidStart(PelikoService& service, PelikoTask didStart) override;
    void pelikoService(PelikoService& service, int taskRunning, PelikoTask task) override;
    void pelikoService(PelikoService& service, const PelikoError& taskError, PelikoTask task,
                       bool closesTask) override;
    void pelikoServiceDidEnd(PelikoService& service, PelikoTask didEnd) override;
    void pelikoService(PelikoService& service, BluetoothState didChangeBluetoothState,
                       const std::optional<PelikoError>& connectionError) override;
    void pelikoService(PelikoService& service, PelikoResult didFoundAudioMorvi) override;
    void pelikoService(PelikoService& service, const std::shared_ptr<AudioMorviData>& didFinishDownloadingAudioMorvi,
                       bool isDataCompleted) override;

    // Every upload record handed over, in order.
    std::vector<std::shared_ptr<AudioMorviData>> downloadedUploads;
    // Whether each task error closed its task, in the order of the reports.
    std::vector<bool> taskErrorsClosing;

private:
    void record(const PelikoService& service, const std::string& line);

    Dialogue& dialogue_;
    const PelikoService& service_;
};

// The name of a task kind as the enumeration spells it.
std::string_view nameOf(PelikoTask task);

// The printer service on the virtual radio with one simulated printer
// ("PELIKO-P-A3-0001") in range, all in virtual time, its reports and the
// frames written into one dialogue. Tests change the printer's settings and
// faults before connecting.
class PrinterServiceFixture : public testing::Test {
protected:
    PrinterServiceFixture();
    ~PrinterServiceFixture() override;

    void SetUp() override;

    simulator::PrinterSettings& settings() { return printer_.model().settings(); }
    BTConnectionService& central() { return service_.central(); }
    std::vector<std::string> take() { return dialogue_.take(); }

    // Scans and connects the printer as the user does, one second of virtual
    // time; the dialogue keeps what came after the connection report.
    void connect();
    // connect(), then the information fetch's end and device details are taken.
    void connectAndFetch();

    VirtualScheduler scheduler_;
    ScopedScheduler scope_{scheduler_};
    QTemporaryDir folder_;
    QString path_;
    Dialogue dialogue_{scheduler_};
    simulator::SimulatedPrinter printer_;
    simulator::RadioServer server_{scheduler_};
    PelikoService service_;
    std::shared_ptr<RecordingDelegate> delegate_;

private:
    QMetaObject::Connection errorBus_;
};

} // namespace peliko::test
