#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace peliko {

// Adds the fastest and the slowest repetition to the benchmark's report,
// beside the median Google Benchmark gives itself: the figures quoted for a
// benchmark are its min/median/max. For ->Apply().
inline void reportSpread(benchmark::internal::Benchmark* benchmark) {
    benchmark->ComputeStatistics("min",
                                 [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    benchmark->ComputeStatistics("max",
                                 [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

} // namespace peliko
