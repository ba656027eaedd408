#include "link/Printing/PrinterHeadLightCorrect.h"

#include "tests/imaging/LogCapture.h"
#include "tests/protocol/ReplyFrames.h"

#include <gtest/gtest.h>

namespace peliko {
namespace {

using Intensities = PrinterHeadLightCorrect::Intensities;

// The head-light reply of a head made in the given month, with its factory intensities.
PrinterHeadLightCorrectInfoResponse headInfo(QDate made, Intensities factory) {
    Bytes payload{0x00, 0x01, 0x00};
    appendUInt16(payload, static_cast<std::uint16_t>(made.year()));
    payload.push_back(static_cast<std::uint8_t>(made.month()));
    payload.push_back(static_cast<std::uint8_t>(made.day()));
    for (const auto value : factory) {
        appendUInt16(payload, static_cast<std::uint16_t>(value));
    }
    return PrinterHeadLightCorrectInfoResponse(reply(SID::PRINTER_HEAD_LIGHT_CORRECT_INFO, payload));
}

const QDate kMade(2021, 7, 31);
const QDate kFirstDayMade(2021, 7, 1);

struct CorrectionCase {
    Intensities factory;
    int ageInMonths;
    Intensities corrected;
};

TEST(PrinterHeadLightCorrect, CorrectsForTheHeadsAge) {
    const CorrectionCase cases[] = {
        // A new head: the fixed correction alone.
        {{40, 40, 40}, 0, {41, 38, 40}},
        {{40, 40, 40}, 12, {46, 43, 46}},
        // Limited to 68 months, where blue would reach 63.
        {{40, 40, 40}, 100, {60, 58, 62}},
        // Red is at its limit from the start: the fixed correction alone.
        {{60, 60, 60}, 5, {62, 58, 60}},
        {{0, 40, 40}, 12, {0, 43, 46}},
        {{20, 0, 20}, 60, {29, 0, 30}},
        // A date in the future counts as a new head.
        {{40, 40, 40}, -1, {41, 38, 40}},
        // Held within 0 to 63.
        {{63, 63, 63}, 0, {63, 60, 63}},
        {{-10, 32, 63}, 12, {0, 30, 63}},
        // Either side of the end of the first ageing segment, at 28 months.
        {{30, 30, 30}, 27, {39, 37, 40}},
        {{30, 30, 30}, 28, {40, 38, 40}},
        {{30, 30, 30}, 29, {40, 38, 40}},
        {{30, 30, 30}, 500, {58, 58, 62}},
    };
    for (const auto& [factory, age, corrected] : cases) {
        PrinterHeadLightCorrect correction(headInfo(kMade, factory), kFirstDayMade.addMonths(age));
        EXPECT_EQ(correction.tc(), age);
        EXPECT_EQ(correction.Brim(), (Intensities{0, 0, 0}));
        EXPECT_EQ(correction.funcCalc(), 0);
        EXPECT_EQ(correction.Bri0(), factory);
        EXPECT_EQ(correction.Brim(), corrected) << factory[0] << " " << factory[1] << " " << factory[2] << " at "
                                                << age;
    }
}

TEST(PrinterHeadLightCorrect, CountsCalendarMonthsAndIgnoresTheDay) {
    const auto info = headInfo(QDate(2024, 12, 31), {40, 40, 40});
    EXPECT_EQ(PrinterHeadLightCorrect(info, QDate(2025, 1, 1)).tc(), 1);
    EXPECT_EQ(PrinterHeadLightCorrect(info, QDate(2024, 12, 1)).tc(), 0);
    EXPECT_EQ(PrinterHeadLightCorrect(info, QDate(2027, 3, 15)).tc(), 27);

    const QDate today = QDate::currentDate();
    EXPECT_EQ(PrinterHeadLightCorrect(headInfo(today.addYears(-1), {40, 40, 40})).tc(), 12);
}

TEST(PrinterHeadLightCorrect, LogsTheIntensitiesInHexadecimal) {
    {
        const auto info = headInfo(kMade, {40, 10, 30});
        LogCapture log;
        PrinterHeadLightCorrect correction(info, kMade.addMonths(12));
        correction.funcCalc();
        EXPECT_EQ(log.entries(), "PrinterHeadInfo: before correction: r=28 g=0A b=1E\n"
                                 "PrinterHeadInfo: after correction: r=2E g=0A b=22\n");
    }
    {
        // Without ageing only the intensities before are logged.
        const auto info = headInfo(kMade, {40, 40, 40});
        LogCapture log;
        PrinterHeadLightCorrect correction(info, kMade);
        correction.funcCalc();
        EXPECT_EQ(log.entries(), "PrinterHeadInfo: before correction: r=28 g=28 b=28\n");
    }
}

} // namespace
} // namespace peliko
