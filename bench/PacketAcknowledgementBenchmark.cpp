// The link's own work for one acknowledged data packet of a print: from the
// printer's acknowledgement reaching the Bluetooth layer's callback to the
// next packet handed to the peripheral's write. The printer is the simulated
// one straight behind the link's Bluetooth interface; once the transfer
// reaches its packets, the benchmark keeps them from the printer and hands
// the link each acknowledgement itself, inside the timed call, so that
// neither a radio, a socket nor the simulator is timed. The acknowledgement
// waits in the printer's characteristic, where a radio puts it before its
// callback, so the timed call begins with that callback; what keeps the
// packets from the printer looks at two bytes of each write and nothing more.
// Console lines are
// formatted but go nowhere: writing them is the console's work; their
// formatting is timed on its own as well, so that the link's own work is the
// difference of the two figures.
#include "Spread.h"
#include "core/Log.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "tests/support/VirtualScheduler.h"
#include "tools/simulated_printer/InProcessRadio.h"
#include "tools/simulated_printer/ReplyFrame.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace peliko {
namespace {

using namespace std::chrono_literals;

// Enough packets of the printer's frame size (171) that a run seldom starts a new transfer.
const Bytes kImage(8 << 20, 0x5A);

bool isDataPacket(const Bytes& written) {
    return written.size() > 5 && written[4] == SID::PRINT_IMAGE_DOWNLOAD.modeMode &&
           written[5] == SID::PRINT_IMAGE_DOWNLOAD.typeCode;
}

class PacketBench {
public:
    PacketBench()
        : printer_({}, {}, scheduler_), peripheral_(std::make_shared<simulator::InProcessPeripheral>(printer_, scheduler_)),
          service_([this] { return std::make_unique<simulator::InProcessCentral>(peripheral_, printer_, scheduler_); }) {
        scheduler_.setSettle([] {});
        printer_.model().settings().largestJpeg = static_cast<std::uint32_t>(kImage.size());
        peripheral_->setWriteInterceptor([this](const Bytes& written) {
            const bool isPacket = isDataPacket(written);
            packetWritten_ = packetWritten_ || isPacket;
            return isPacket;
        });
        service_.startScanning();
        scheduler_.advance(100ms);
        service_.connectDevice(service_.devices().front());
        scheduler_.advance(2s);
        if (!service_.central().isSupportInfoFetched) {
            std::abort();
        }
        startTransfer();
    }

    // Acknowledges the packet last written; true when the link wrote the next one.
    bool acknowledge() {
        packetWritten_ = false;
        peripheral_->notifyNow();
        return packetWritten_;
    }

    // A new transfer, up to its first packet.
    void startTransfer() {
        service_.clearTask();
        packetWritten_ = false;
        service_.sendPrintImageData(kImage, PICTURE_OPTION::PICINF_PICOP_NONE);
        for (int step = 0; step < 100 && !packetWritten_; ++step) {
            scheduler_.advance(10ms);
        }
        if (!packetWritten_) {
            std::abort();
        }
        peripheral_->holdNotification(acknowledgement_);
    }

private:
    test::VirtualScheduler scheduler_;
    ScopedScheduler scope_{scheduler_};
    simulator::SimulatedPrinter printer_;
    std::shared_ptr<simulator::InProcessPeripheral> peripheral_;
    PelikoService service_;
    // The link reads no more of an acknowledgement than its command and result.
    const Bytes acknowledgement_ =
        simulator::replyFrame(SID::PRINT_IMAGE_DOWNLOAD, PelikoResult::OK, Bytes{0x00, 0x00, 0x00, 0x00});
    bool packetWritten_ = false;
};

void AcknowledgedPacket(benchmark::State& state) {
    PacketBench bench;
    for (auto _ : state) {
        if (!bench.acknowledge()) {
            state.PauseTiming();
            bench.startTransfer();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(AcknowledgedPacket)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(20)
    ->Apply(reportSpread)
    ->ReportAggregatesOnly(true);

// The two console lines the link prints for every packet (its marker line
// and its byte count), for telling the link's own work apart from the
// console's formatting in the figure above.
void ConsoleLinesOfAPacket(benchmark::State& state) {
    for (auto _ : state) {
        Log::i("================*****=================");
        Log::i(std::to_string(171));
    }
}
BENCHMARK(ConsoleLinesOfAPacket)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(20)
    ->Apply(reportSpread)
    ->ReportAggregatesOnly(true);

} // namespace
} // namespace peliko

// The figures go to standard error, standard output to nowhere.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::cout.setstate(std::ios::badbit);
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
