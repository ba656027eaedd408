/*
 * Works out the intensities for a print head of a given age. The constructor fixes the age in
 * whole months, and funcCalc then multiplies each factory intensity by its fixed correction and an
 * ageing factor that grows in two linear segments. All three colours use one common age, cut back
 * to the point where the first of them would reach 63, so that no colour stops rising while the
 * others go on.
 */
#include "PrinterHeadLightCorrect.h"

#include "core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace peliko {
namespace {

constexpr double kFullIntensity = 63.0;
constexpr std::int64_t kNoLimit = std::numeric_limits<std::int64_t>::max();
constexpr double kLargestCorrection = 0.2;
constexpr double kNegligibleFactor = 1e-10;

// Months on one running scale, so that two dates can be subtracted: November 2022 is 24275 and
// March 2024 is 24291, 16 months apart.
std::int64_t months(int year, int month) { return static_cast<std::int64_t>(year) * 12 + month; }

// Truncated toward zero, then held within 0 to 63.
std::int16_t intensity(double value) {
    return static_cast<std::int16_t>(std::clamp(std::trunc(value), 0.0, kFullIntensity));
}

std::string hex(std::int16_t value) {
    // Room for eight digits and the terminator: a negative value is sign-extended to 32 bits and
    // prints as eight digits.
    char text[9];
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(static_cast<int>(value)));
    return text;
}

std::string intensitiesText(const PrinterHeadLightCorrect::Intensities& values) {
    return "r=" + hex(values[0]) + " g=" + hex(values[1]) + " b=" + hex(values[2]);
}

} // namespace

PrinterHeadLightCorrect::PrinterHeadLightCorrect(const PrinterHeadLightCorrectInfoResponse& info)
    : PrinterHeadLightCorrect(info, QDate::currentDate()) {}

PrinterHeadLightCorrect::PrinterHeadLightCorrect(const PrinterHeadLightCorrectInfoResponse& info, QDate today)
    : info_(info),
      Bri0_{info.rIntensity(), info.gIntensity(), info.bIntensity()},
      tc_(months(today.year(), today.month()) - months(info.year(), info.month())) {}

int PrinterHeadLightCorrect::funcCalc() {
    Log::file("PrinterHeadInfo: before correction: " + intensitiesText(Bri0_));
    if (std::any_of(h.begin(), h.end(), [](double correction) { return std::abs(correction) > kLargestCorrection; })) {
        return -1;
    }
    // The colour that reaches 63 first sets the age used for all three. An age below 1 skips the
    // limits, as no ageing is applied then.
    const std::int64_t m = tc_ < 1 ? tc_ : std::min({tc_, ageLimit(0), ageLimit(1), ageLimit(2)});
    // Also reached when a factory intensity is so high that its limit is below 1: red 63 gives
    // 65.898 after its fixed correction, hence a limit of -4.
    if (m < 1) {
        correctWithoutAgeing();
        return 0;
    }
    for (std::size_t c = 0; c < Brim_.size(); ++c) {
        Brim_[c] = intensity((h[c] + 1) * (ageingFactor(c, m) * Bri0_[c]));
    }
    Log::file("PrinterHeadInfo: after correction: " + intensitiesText(Brim_));
    return 0;
}

std::int64_t PrinterHeadLightCorrect::ageLimit(std::size_t c) const {
    // Either zero would lead to a division by zero below. kNoLimit drops out of the minimum taken
    // in funcCalc.
    if (Bri0_[c] == 0 || alpha1[c] == 0) {
        return kNoLimit;
    }
    // The rise still possible before 63. For red 50 it is 63 / 52.3 - 1, about 0.2046, which at
    // 0.01 a month gives 20 months.
    const double reach = kFullIntensity / ((h[c] + 1) * Bri0_[c]) - 1;
    const std::int64_t te1 =
        std::abs(alpha1[c]) > kNegligibleFactor ? static_cast<std::int64_t>(reach * (1 / alpha1[c])) : kNoLimit;
    if (te1 <= t1[c]) {
        return te1;
    }
    if (alpha2[c] == 0) {
        return kNoLimit;
    }
    // Past the first segment its whole share is taken off and the rest divided by the slower rate:
    // red 40 gives 28 + 52.5, cut to 80 months.
    return static_cast<std::int64_t>((reach - alpha1[c] * t1[c]) * (1 / alpha2[c]) + t1[c]);
}

double PrinterHeadLightCorrect::ageingFactor(std::size_t c, std::int64_t t) {
    if (t < t1[c]) {
        return 1 + alpha1[c] * static_cast<double>(t);
    }
    // Both formulas agree at t1, so the factor does not jump there. Red at 40 months gets 1 + 0.28
    // + 12 * 0.0043 = 1.3316.
    return 1 + alpha1[c] * t1[c] + static_cast<double>(t - t1[c]) * alpha2[c];
}

void PrinterHeadLightCorrect::correctWithoutAgeing() {
    for (std::size_t c = 0; c < Brim_.size(); ++c) {
        Brim_[c] = intensity((h[c] + 1) * Bri0_[c]);
    }
}

} // namespace peliko
