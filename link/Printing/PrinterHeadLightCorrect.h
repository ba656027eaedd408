#pragma once

#include "protocol/Data/Response/PrinterHeadLightCorrectInfoResponse.h"

#include <QDate>

#include <array>
#include <cstdint>

namespace peliko {

// The light intensities for an ageing print head: the factory intensities,
// raised by how much light the head has lost in its months of use, each
// within 0 to 63. Index 0 is red, 1 green, 2 blue.
class PrinterHeadLightCorrect {
public:
    using Intensities = std::array<std::int16_t, 3>;

    // Months of the first ageing segment per colour.
    static constexpr std::array<int, 3> t1{28, 28, 28};
    // Brightness lost per month in the first segment, and after it.
    static constexpr std::array<double, 3> alpha1{0.01, 0.0113, 0.0123};
    static constexpr std::array<double, 3> alpha2{0.0043, 0.0051, 0.0054};
    // The fixed correction of each colour.
    static constexpr std::array<double, 3> h{0.046, -0.0326, 0.0077};

    // The head's age counts the months from the reply's year and month to today's.
    explicit PrinterHeadLightCorrect(const PrinterHeadLightCorrectInfoResponse& info);
    PrinterHeadLightCorrect(const PrinterHeadLightCorrectInfoResponse& info, QDate today);

    // Computes Brim; 0, or -1 when a fixed correction is beyond 0.2 either
    // way (Brim then stays 0, 0, 0).
    int funcCalc();

    const PrinterHeadLightCorrectInfoResponse& info() const { return info_; }
    // The factory intensities.
    const Intensities& Bri0() const { return Bri0_; }
    // The corrected intensities; 0, 0, 0 until computed.
    const Intensities& Brim() const { return Brim_; }
    // The head's age in months.
    std::int64_t tc() const { return tc_; }

private:
    // The age in months at which the corrected intensity of colour c would reach 63.
    std::int64_t ageLimit(std::size_t c) const;
    // The ageing factor of colour c at an age of t months.
    static double ageingFactor(std::size_t c, std::int64_t t);
    void correctWithoutAgeing();

    const PrinterHeadLightCorrectInfoResponse info_;
    Intensities Bri0_;
    Intensities Brim_{0, 0, 0};
    std::int64_t tc_;
};

} // namespace peliko
