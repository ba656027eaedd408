// A whole print transfer of a JPEG of about 200 KB at frame size 171 over the
// virtual radio in virtual time, and the printer service's time from
// sendPrintImage to the first frame the printer receives, rich mode included.
// The radio and the simulated printer run in the same process, so the time
// per acknowledged packet is the link's own work plus the simulator's: an
// upper bound of the link's share.
#include "imaging/FilmCanvas.h"
#include "imaging/Image.h"
#include "imaging/SizeLimitedJpeg.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "tests/support/SampleImages.h"
#include "tests/support/VirtualScheduler.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace peliko {
namespace {

using namespace std::chrono_literals;

constexpr double kSizeLimitKb = 203.0;

// A printer in range, connected and with its information fetched.
class PrintBench {
public:
    PrintBench()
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
    }

    // One whole transfer of encoded bytes; the number of data packets acknowledged.
    std::size_t transfer(const Bytes& jpeg) {
        std::size_t packets = 0;
        printer_.setTranscriptListener([&](const simulator::TranscriptEntry& entry) {
            const bool isPacket = entry.kind == simulator::TranscriptEntry::Kind::request &&
                                  SID::parse(entry.bytes[4], entry.bytes[5]) == SID::PRINT_IMAGE_DOWNLOAD;
            packets += isPacket ? 1 : 0;
        });
        service_.sendPrintImageData(jpeg, PICTURE_OPTION::PICINF_PICOP_NONE);
        finish();
        return packets;
    }

    // sendPrintImage until the printer has received the first frame.
    void startPrint(const Image& image, bool rich) {
        bool received = false;
        printer_.setTranscriptListener([&](const simulator::TranscriptEntry& entry) {
            received = received || entry.kind == simulator::TranscriptEntry::Kind::request;
        });
        service_.sendPrintImage(image, kSizeLimitKb,
                                rich ? PICTURE_OPTION::PICINF_PICOP_3DLUT : PICTURE_OPTION::PICINF_PICOP_NONE, rich);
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
};

const Image& photograph() {
    static const Image image(samples::photograph(2600, 1733));
    return image;
}

// A print JPEG of about 200 KB.
const Bytes& printJpeg() {
    static const Bytes jpeg = [] {
        const auto data = resizedTo(photograph(), 200.0, kFilmWidth, kFilmHeight);
        if (!data) {
            std::abort();
        }
        return Bytes(data->begin(), data->end());
    }();
    return jpeg;
}

void WholeTransferPerPacket(benchmark::State& state) {
    PrintBench bench;
    std::size_t packets = 0;
    for (auto _ : state) {
        packets = bench.transfer(printJpeg());
    }
    state.counters["packets"] = static_cast<double>(packets);
    state.counters["per_packet"] = benchmark::Counter(static_cast<double>(packets) * state.iterations(),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(WholeTransferPerPacket)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void SendPrintImageToFirstFrame(benchmark::State& state) {
    PrintBench bench;
    for (auto _ : state) {
        bench.startPrint(photograph(), state.range(0) != 0);
        state.PauseTiming();
        bench.finish();
        state.ResumeTiming();
    }
}
BENCHMARK(SendPrintImageToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace peliko

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
