/*
 * Times both directions of the printer protocol purely in memory: building a request frame around
 * a payload, and parsing and validating a twelve-byte reply.
 */
#include "protocol/Request.h"
#include "protocol/Response.h"

#include <benchmark/benchmark.h>

namespace {

// A data packet of the image transfer at the largest frame size a printer announces.
void BuildDataPacket(benchmark::State& state) {
    const peliko::Bytes payload(static_cast<std::size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        peliko::Request request(peliko::SID::PRINT_IMAGE_DOWNLOAD);
        request.setFrameLength(static_cast<std::uint16_t>(payload.size() + 7));
        // The constant payload is copied on every pass, so the measured time includes that copy.
        request.data = payload;
        benchmark::DoNotOptimize(request.build());
    }
}
BENCHMARK(BuildDataPacket)->Arg(171)->Arg(990);

void ParseAndValidateAcknowledgement(benchmark::State& state) {
    const peliko::Bytes frame{0x61, 0x42, 0x00, 0x0C, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00};
    peliko::Bytes intact = frame;
    unsigned sum = 0;
    for (auto byte : frame) {
        sum += byte;
    }
    // The last byte becomes the complement of the sum of the others: they add up to 0xC1, giving
    // 0x3E, so the whole frame sums to 0xFF.
    intact.back() = static_cast<std::uint8_t>(~(sum - frame.back()) & 0xFF);
    for (auto _ : state) {
        const peliko::Response response(intact);
        response.validate();
        benchmark::DoNotOptimize(response.payload().data());
    }
}
BENCHMARK(ParseAndValidateAcknowledgement);

} // namespace

BENCHMARK_MAIN();
