#pragma once

#include "protocol/ProtocolEnums.h"

#include <cstdint>

namespace peliko {

// Constants and state of an axis-sensor evaluation that the system declares
// but never performs.
struct PrinterInformation {
    static constexpr unsigned STABLE_COUNT = 1;
    static constexpr unsigned RIGHT_COUNT = 10;
    static constexpr unsigned LEFT_COUNT = 10;
    static constexpr double D1 = 824464.0;
    static constexpr double D2 = 1299600.0;
    static constexpr int THX = -10;
    static constexpr int THYP = 500;
    static constexpr int THYM = -500;

    E_AREA st_bef_tmpArea = E_AREA::E_AREA_UNDEFIND;
    E_AREA st_userArea = E_AREA::E_AREA_UNDEFIND;
    BOOL st_edge_flg = BOOL::FALSE;
    unsigned st_count = 0;
    BOOL st_upflg = BOOL::TRUE;
    std::uint8_t sl_left = 0;
    std::uint8_t sl_right = 0;
};

// The printer's axis-sensor values; every printer record has one, nothing fills it.
class PrinterOriginals {
public:
    PrinterOriginals() = default;
    PrinterOriginals(const PrinterOriginals&) = delete;
    PrinterOriginals& operator=(const PrinterOriginals&) = delete;

    bool isCapture() const { return swInformation == 1; }

    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0;
    std::uint8_t swInformation = 0;
    PrinterInformation information;
};

} // namespace peliko
