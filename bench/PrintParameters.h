#pragma once

#include <cstdint>

namespace peliko {

// What the print bar asks of the imaging pipeline for a print (its own
// constants live in the window, which the imaging benchmarks do not link).
inline constexpr int kBicubic = 2;
inline constexpr double kPrintAngle = -0.5;
inline constexpr double kPrintLimitKilobytes = 203.0;
inline constexpr std::int64_t kPrintLimitBytes = 203 * 1024;

} // namespace peliko
