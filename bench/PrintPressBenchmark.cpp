// The window's time from a press of Print to the first frame the printer
// receives, the 1.0 s wait before the print process left out (it passes in
// virtual time): the checks, the settings saved and the printer service's
// first write. The print's JPEG has been made ahead from the image settings,
// as it has by the time a person presses Print; the print made at the press
// (the rotate and crop, the film canvas, the look-up in rich mode and the
// encoding) is what an earlier build of this benchmark measures. The radio
// and the simulated printer run in the same process.
#include "Spread.h"
#include "core/Model/DeviceList.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "imaging/JpegCodec.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "tests/support/PrivateFolders.h"
#include "tests/support/SampleImages.h"
#include "tests/support/VirtualScheduler.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"
#include "window/MainView/MainViewModel.h"
#include "window/PrintBar/PrintRun.h"
#include "window/PrintBar/PrinterStatus.h"
#include "window/Service/BluetoothPower.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Service/ProcessExit.h"
#include "window/Service/UsageAnalytics.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace peliko {
namespace {

using namespace std::chrono_literals;

// Bluetooth is on, as the radio says.
class PoweredOn final : public BluetoothPower {
public:
    CentralState state() const override { return CentralState::poweredOn; }
    void whenStateKnown(std::function<void()> decide) override { decide(); }
};

class NoExit final : public ProcessExit {
public:
    void exit(int) override {}
};

class NoAnalytics final : public UsageAnalytics {
public:
    void postPrintSuccessEvent(std::int64_t, const QString&) override {}
    void postPrintFailureEvent(const QString&, const QString&) override {}
    void postConnectSuccessEvent(std::int64_t, std::int64_t, const QString&, const QString&) override {}
    void postConnectFailureEvent(const QString&) override {}
};

// A main view's model with the job image, on the printer service of a
// printer in range, connected and with its information fetched.
class PrintPressBench {
public:
    PrintPressBench()
        : path_(folder_.filePath(QStringLiteral("radio"))),
          printer_({}, {}, scheduler_),
          service_([this] { return std::make_unique<radio::VirtualRadioCentral>(path_, scheduler_); }) {
        server_.setAdvertisingInterval(Scheduler::Duration::zero());
        server_.addPeripheral(printer_);
        if (!server_.listen(path_)) {
            std::abort();
        }
        service_.startScanning();
        scheduler_.runDue();
        service_.connectDevice(service_.devices().front());
        scheduler_.advance(1100ms);
        if (!service_.central().isSupportInfoFetched) {
            std::abort();
        }
        const QByteArray job = *JpegCodec::encode(Image(samples::photograph(1260, 840)), 90);
        model_.imageSettings().setOrginalImageData(job);
        model_.imageSettings().setFinalImageData(job);
        model_.printerInfo().setFilmCount(10);
        model_.connectedDeviceDisplay().setConnectedDeviceName(QStringLiteral("PELIKO-P-A3-0001"));
    }

    // A print bar of its own, its print made ahead: one print run each.
    std::unique_ptr<PrinterStatus> makeBar(bool rich) {
        model_.imageSettings().setSelectedImageQuality(rich ? ImageQuality::Rich : ImageQuality::Natural);
        auto bar = std::make_unique<PrinterStatus>(model_, service_, analytics_);
        const PrintPreparation& preparation = bar->printRun().preparation();
        QSignalSpy prepared(&preparation, &PrintPreparation::prepared);
        if (!preparation.preparedForCurrentSettings() && !prepared.wait(60'000)) {
            std::abort();
        }
        return bar;
    }

    // Print pressed, the print process 1.0 s later, until the printer has received the first frame.
    void pressPrint(PrinterStatus& bar) {
        bool received = false;
        printer_.setTranscriptListener([&](const simulator::TranscriptEntry& entry) {
            received = received || entry.kind == simulator::TranscriptEntry::Kind::request;
        });
        bar.printButton()->click();
        scheduler_.advance(std::chrono::milliseconds(std::lround(PrintRun::kPrintDelay * 1000)));
        while (!received) {
            scheduler_.runDue();
        }
        printer_.setTranscriptListener({});
    }

    // The rest of the transfer, and the service ready for the next.
    void finish() {
        scheduler_.advance(1s);
        service_.clearTask();
    }

private:
    test::VirtualScheduler scheduler_;
    ScopedScheduler scope_{scheduler_};
    QTemporaryDir folder_;
    QString path_;
    simulator::SimulatedPrinter printer_;
    simulator::RadioServer server_{scheduler_};
    PelikoService service_;
    PelikoServiceSignals reports_;
    PoweredOn power_;
    NoExit exit_;
    NoAnalytics analytics_;
    MainViewModel model_{{reports_, power_, exit_}};
};

void PrintPressToFirstFrame(benchmark::State& state) {
    PrintPressBench bench;
    const bool rich = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto bar = bench.makeBar(rich);
        state.ResumeTiming();
        bench.pressPrint(*bar);
        state.PauseTiming();
        bench.finish();
        state.ResumeTiming();
    }
}

BENCHMARK(PrintPressToFirstFrame)
    ->ArgName("rich")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->Apply(reportSpread)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace peliko

int main(int argc, char** argv) {
    // The configuration the print saves goes into folders of the run's own.
    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    peliko::test::usePrivateFolders(home.path());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
