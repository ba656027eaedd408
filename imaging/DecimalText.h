#pragma once

#include <string>

namespace peliko {

// A double in the shortest decimal form that reads back as the same value,
// with at least one fractional digit: 1260.0, 0.95, 0.8999999999999999.
// Magnitudes below 1e-4 or from 1e16 up take an exponent (1e-05, 1e+16).
std::string shortestDecimal(double value);

} // namespace peliko
