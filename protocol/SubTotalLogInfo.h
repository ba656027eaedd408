#pragma once

#include "protocol/Bytes.h"
#include "protocol/SettingsLog.h"

#include <cstdint>
#include <memory>
#include <string>

namespace peliko {

// The camera's usage counters. The counter log is a sequence of big-endian
// 32-bit counters in an order of each model's own, with the base counters
// interleaved; a counter the data does not hold in full is 0.
class SubTotalLogInfo {
public:
    virtual ~SubTotalLogInfo() = default;
    SubTotalLogInfo(const SubTotalLogInfo&) = delete;
    SubTotalLogInfo& operator=(const SubTotalLogInfo&) = delete;

    std::uint32_t recordTimes = 0;
    std::uint32_t fcExitTimes = 0;
    std::uint32_t printTimes = 0;
    std::uint32_t datePrintTimes = 0;
    // Attached by the camera-log task.
    std::shared_ptr<SettingsLog> settingsLog;

protected:
    SubTotalLogInfo() = default;
};

class SubTotalLogInfoRy57 final : public SubTotalLogInfo {
public:
    // 37 counters, 148 bytes.
    explicit SubTotalLogInfoRy57(ByteView data);

    // 39 counters that each hold count.
    static Bytes getTestValue(std::uint32_t count);

    // One line per counter in the log's order, then the settings log if any.
    std::string toString() const;

    std::uint32_t favorite1RecordTimes = 0;
    std::uint32_t favorite2RecordTimes = 0;
    std::uint32_t favorite3RecordTimes = 0;
    std::uint32_t remotoRecordTimes = 0;
    std::uint32_t remotoPrintTimes = 0;
    std::uint32_t threeDLutPrintTimes = 0;
    std::uint32_t doubleDensityPrintTimes = 0;
    std::uint32_t filterA01PrintTimes = 0;
    std::uint32_t filterA02PrintTimes = 0;
    std::uint32_t filterA03PrintTimes = 0;
    std::uint32_t filterA04PrintTimes = 0;
    std::uint32_t filterA05PrintTimes = 0;
    std::uint32_t filterA06PrintTimes = 0;
    std::uint32_t filterA07PrintTimes = 0;
    std::uint32_t filterA08PrintTimes = 0;
    std::uint32_t filterA09PrintTimes = 0;
    std::uint32_t filterA10PrintTimes = 0;
    std::uint32_t filterB01PrintTimes = 0;
    std::uint32_t filterB02PrintTimes = 0;
    std::uint32_t filterB03PrintTimes = 0;
    std::uint32_t filterB04PrintTimes = 0;
    std::uint32_t filterB05PrintTimes = 0;
    std::uint32_t filterB06PrintTimes = 0;
    std::uint32_t filterB07PrintTimes = 0;
    std::uint32_t filterB08PrintTimes = 0;
    std::uint32_t filterB09PrintTimes = 0;
    std::uint32_t filterB10PrintTimes = 0;
    std::uint32_t favorite1PrintTimes = 0;
    std::uint32_t favorite2PrintTimes = 0;
    std::uint32_t favorite3PrintTimes = 0;
    std::uint32_t favoriteResetTimes = 0;
    std::uint32_t cardVersionUPTimes = 0;
    std::uint32_t appVersionUPTimes = 0;
};

class SubTotalLogInfoVk4 final : public SubTotalLogInfo {
public:
    // 39 counters, 156 bytes.
    explicit SubTotalLogInfoVk4(ByteView data);

    // 39 counters that each hold count.
    static Bytes getTestValue(std::uint32_t count);

    // One line per counter in the log's order, then the settings log if any.
    std::string toString() const;

    std::uint32_t qrPrintTimes = 0;
    std::uint32_t noFramePrintTimes = 0;
    std::uint32_t frame1PrintTimes = 0;
    std::uint32_t frame2PrintTimes = 0;
    std::uint32_t frame3PrintTimes = 0;
    std::uint32_t frame4PrintTimes = 0;
    std::uint32_t frame5PrintTimes = 0;
    std::uint32_t frame6PrintTimes = 0;
    std::uint32_t frame7PrintTimes = 0;
    std::uint32_t frame8PrintTimes = 0;
    std::uint32_t frame9PrintTimes = 0;
    std::uint32_t frame10PrintTimes = 0;
    std::uint32_t customFrame1PrintTimes = 0;
    std::uint32_t customFrame2PrintTimes = 0;
    std::uint32_t customFrame3PrintTimes = 0;
    std::uint32_t noFilterPrintTimes = 0;
    std::uint32_t filter1PrintTimes = 0;
    std::uint32_t filter2PrintTimes = 0;
    std::uint32_t filter3PrintTimes = 0;
    std::uint32_t filter4PrintTimes = 0;
    std::uint32_t filter5PrintTimes = 0;
    std::uint32_t filter6PrintTimes = 0;
    std::uint32_t qrPositionRDPrintTimes = 0;
    std::uint32_t qrPositionLUPrintTimes = 0;
    std::uint32_t qrPositionRUPrintTimes = 0;
    std::uint32_t qrPositionCPrintTimes = 0;
    std::uint32_t qrPositionLDPrintTimes = 0;
    std::uint32_t qrBlackPrintTimes = 0;
    std::uint32_t qrRedPrintTimes = 0;
    std::uint32_t qrYellowPrintTimes = 0;
    std::uint32_t qrGreenPrintTimes = 0;
    std::uint32_t qrBluePrintTimes = 0;
    std::uint32_t qrMagentaPrintTimes = 0;
    std::uint32_t afterSoundRecordTimes = 0;
    std::uint32_t synchronousSoundRecordTimes = 0;
};

} // namespace peliko
