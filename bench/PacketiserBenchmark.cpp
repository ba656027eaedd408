// Cutting a print JPEG of about 200 KB into data-packet frames at the frame
// size of a 182-byte write length, as the print task sends them: the time per
// packet is the packetiser's share of each acknowledged packet. The sample
// photograph at the film's size compresses to less, so a larger one is used;
// only the byte count matters here.
#include "imaging/FilmCanvas.h"
#include "imaging/SizeLimitedJpeg.h"
#include "link/Printing/PelikoImageData.h"
#include "protocol/PelikoDeviceInfo.h"
#include "tests/support/SampleImages.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace peliko {
namespace {

constexpr std::int64_t kWriteLength = 182;
constexpr std::uint32_t kFrameSize = 171;
constexpr double kJpegKilobytes = 200.0;
constexpr int kPhotographWidth = 2600;
constexpr int kPhotographHeight = 1733;

const Bytes& printJpeg() {
    static const Bytes jpeg = [] {
        const Image photograph(samples::photograph(kPhotographWidth, kPhotographHeight));
        const auto data = resizedTo(photograph, kJpegKilobytes, kFilmWidth, kFilmHeight);
        if (!data) {
            throw std::runtime_error("no JPEG of the sample photograph fits");
        }
        return Bytes(data->begin(), data->end());
    }();
    return jpeg;
}

void PacketiseJpeg(benchmark::State& state) {
    PelikoDeviceInfo printer;
    printer.modelNumber = "QZ731";
    std::int64_t packets = 0;
    for (auto _ : state) {
        PelikoImageData data(printJpeg(), SID::PRINT_IMAGE_DOWNLOAD, kWriteLength);
        data.changeFrameSize(kFrameSize, &printer);
        for (auto packet = data.nextPacket(); !packet.imgData().empty(); packet = data.nextPacket()) {
            benchmark::DoNotOptimize(packet.build());
            ++packets;
        }
    }
    state.counters["bytes"] = static_cast<double>(printJpeg().size());
    state.counters["packets"] = benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kAvgIterations);
    state.counters["per_packet"] =
        benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(PacketiseJpeg)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace peliko

BENCHMARK_MAIN();
