/*
 * Turns a camera's counter log into named fields and those fields into readable text, driven by
 * one table per model. A table pairs each counter's label with the field that holds it, and an
 * entry's position is both its place in the binary log and its line in the text. The constructors
 * and toString methods of both models hand their table to two shared templates, so reading and
 * printing keep the same order. Test data comes from a helper that needs no table, because all its
 * counters are equal. The settings log isn't read from the data: it is printed only if attached
 * before toString runs.
 */
#include "SubTotalLogInfo.h"

#include "protocol/DebugText.h"

namespace peliko {
namespace {

constexpr std::size_t kCounterSize = 4;
// As many as the longer table, kVk4Counters, has. kRy57Counters has 37, so its reader leaves the
// last 8 of the 156 test bytes untouched.
constexpr std::size_t kTestCounters = 39;

// One table entry, tied to a model's class. The base counters fit too, because a pointer to a
// member of SubTotalLogInfo converts implicitly to a pointer to a member of the derived class.
template <typename Log>
struct Counter {
    // Printed as it stands, with its own number and padding. Nothing checks that number against
    // the entry's position, so inserting an entry means renumbering the labels after it.
    const char* label;
    std::uint32_t Log::*field;
};

// The counters in the order of the log, with the label of each in the text form.
constexpr Counter<SubTotalLogInfoRy57> kRy57Counters[] = {
    {"1.RecordTimes          : ", &SubTotalLogInfoRy57::recordTimes},
    {"2.Favorite1RecordTimes : ", &SubTotalLogInfoRy57::favorite1RecordTimes},
    {"3.Favorite2RecordTimes : ", &SubTotalLogInfoRy57::favorite2RecordTimes},
    {"4.Favorite3RecordTimes : ", &SubTotalLogInfoRy57::favorite3RecordTimes},
    {"5.RemotoRecordTimes : ", &SubTotalLogInfoRy57::remotoRecordTimes},
    {"6.FCExitTimes       : ", &SubTotalLogInfoRy57::fcExitTimes},
    {"7.PrintTimes        : ", &SubTotalLogInfoRy57::printTimes},
    {"8.DatePrintTimes    : ", &SubTotalLogInfoRy57::datePrintTimes},
    {"9.RemotoPrintTimes  : ", &SubTotalLogInfoRy57::remotoPrintTimes},
    {"10.3dlutPrintTimes  : ", &SubTotalLogInfoRy57::threeDLutPrintTimes},
    {"11.DoubleDensityPrintTimes : ", &SubTotalLogInfoRy57::doubleDensityPrintTimes},
    {"12.FilterA01PrintTimes : ", &SubTotalLogInfoRy57::filterA01PrintTimes},
    {"13.FilterA02PrintTimes : ", &SubTotalLogInfoRy57::filterA02PrintTimes},
    {"14.FilterA03PrintTimes : ", &SubTotalLogInfoRy57::filterA03PrintTimes},
    {"15.FilterA04PrintTimes : ", &SubTotalLogInfoRy57::filterA04PrintTimes},
    {"16.FilterA05PrintTimes : ", &SubTotalLogInfoRy57::filterA05PrintTimes},
    {"17.FilterA06PrintTimes : ", &SubTotalLogInfoRy57::filterA06PrintTimes},
    {"18.FilterA07PrintTimes : ", &SubTotalLogInfoRy57::filterA07PrintTimes},
    {"19.FilterA08PrintTimes : ", &SubTotalLogInfoRy57::filterA08PrintTimes},
    {"20.FilterA09PrintTimes : ", &SubTotalLogInfoRy57::filterA09PrintTimes},
    {"21.FilterA10PrintTimes : ", &SubTotalLogInfoRy57::filterA10PrintTimes},
    {"22.FilterB01PrintTimes : ", &SubTotalLogInfoRy57::filterB01PrintTimes},
    {"23.FilterB02PrintTimes : ", &SubTotalLogInfoRy57::filterB02PrintTimes},
    {"24.FilterB03PrintTimes : ", &SubTotalLogInfoRy57::filterB03PrintTimes},
    {"25.FilterB04PrintTimes : ", &SubTotalLogInfoRy57::filterB04PrintTimes},
    {"26.FilterB05PrintTimes : ", &SubTotalLogInfoRy57::filterB05PrintTimes},
    {"27.FilterB06PrintTimes : ", &SubTotalLogInfoRy57::filterB06PrintTimes},
    {"28.FilterB07PrintTimes : ", &SubTotalLogInfoRy57::filterB07PrintTimes},
    {"29.FilterB08PrintTimes : ", &SubTotalLogInfoRy57::filterB08PrintTimes},
    {"30.FilterB09PrintTimes : ", &SubTotalLogInfoRy57::filterB09PrintTimes},
    {"31.FilterB10PrintTimes : ", &SubTotalLogInfoRy57::filterB10PrintTimes},
    {"32.Favorite1PrintTimes : ", &SubTotalLogInfoRy57::favorite1PrintTimes},
    {"33.Favorite2PrintTimes : ", &SubTotalLogInfoRy57::favorite2PrintTimes},
    {"34.Favorite3PrintTimes : ", &SubTotalLogInfoRy57::favorite3PrintTimes},
    {"35.FavoriteResetTimes  : ", &SubTotalLogInfoRy57::favoriteResetTimes},
    {"36.CardVersionUPTimes  : ", &SubTotalLogInfoRy57::cardVersionUPTimes},
    {"37.AppVersionUPTimes   : ", &SubTotalLogInfoRy57::appVersionUPTimes},
};

// Moving an entry changes which bytes its field gets. The base counters sit at different places in
// the two tables: counting from 0, datePrintTimes is entry 4 here, bytes 16 to 19, but entry 7 in
// kRy57Counters, bytes 28 to 31.
constexpr Counter<SubTotalLogInfoVk4> kVk4Counters[] = {
    {"1.RecordTimes    : ", &SubTotalLogInfoVk4::recordTimes},
    {"2.FCExitTimes    : ", &SubTotalLogInfoVk4::fcExitTimes},
    {"3.PrintTimes     : ", &SubTotalLogInfoVk4::printTimes},
    {"4.QRPrintTimes   : ", &SubTotalLogInfoVk4::qrPrintTimes},
    {"5.DatePrintTimes : ", &SubTotalLogInfoVk4::datePrintTimes},
    {"6.NoFramePrintTimes  : ", &SubTotalLogInfoVk4::noFramePrintTimes},
    {"7.Frame1PrintTimes   : ", &SubTotalLogInfoVk4::frame1PrintTimes},
    {"8.Frame2PrintTimes   : ", &SubTotalLogInfoVk4::frame2PrintTimes},
    {"9.Frame3PrintTimes   : ", &SubTotalLogInfoVk4::frame3PrintTimes},
    {"10.Frame4PrintTimes  : ", &SubTotalLogInfoVk4::frame4PrintTimes},
    {"11.Frame5PrintTimes  : ", &SubTotalLogInfoVk4::frame5PrintTimes},
    {"12.Frame6PrintTimes  : ", &SubTotalLogInfoVk4::frame6PrintTimes},
    {"13.Frame7PrintTimes  : ", &SubTotalLogInfoVk4::frame7PrintTimes},
    {"14.Frame8PrintTimes  : ", &SubTotalLogInfoVk4::frame8PrintTimes},
    {"15.Frame9PrintTimes  : ", &SubTotalLogInfoVk4::frame9PrintTimes},
    {"16.Frame10PrintTimes : ", &SubTotalLogInfoVk4::frame10PrintTimes},
    {"17.CustomFrame1PrintTimes : ", &SubTotalLogInfoVk4::customFrame1PrintTimes},
    {"18.CustomFrame2PrintTimes : ", &SubTotalLogInfoVk4::customFrame2PrintTimes},
    {"19.CustomFrame3PrintTimes : ", &SubTotalLogInfoVk4::customFrame3PrintTimes},
    {"20.NoFilterPrintTimes : ", &SubTotalLogInfoVk4::noFilterPrintTimes},
    {"21.Filter1PrintTimes  : ", &SubTotalLogInfoVk4::filter1PrintTimes},
    {"22.Filter2PrintTimes  : ", &SubTotalLogInfoVk4::filter2PrintTimes},
    {"23.Filter3PrintTimes  : ", &SubTotalLogInfoVk4::filter3PrintTimes},
    {"24.Filter4PrintTimes  : ", &SubTotalLogInfoVk4::filter4PrintTimes},
    {"25.Filter5PrintTimes  : ", &SubTotalLogInfoVk4::filter5PrintTimes},
    {"26.Filter6PrintTimes  : ", &SubTotalLogInfoVk4::filter6PrintTimes},
    {"27.QRPositionRDPrintTimes : ", &SubTotalLogInfoVk4::qrPositionRDPrintTimes},
    {"28.QRPositionLUPrintTimes : ", &SubTotalLogInfoVk4::qrPositionLUPrintTimes},
    {"29.QRPositionRUPrintTimes : ", &SubTotalLogInfoVk4::qrPositionRUPrintTimes},
    {"30.QRPositionCPrintTimes  : ", &SubTotalLogInfoVk4::qrPositionCPrintTimes},
    {"31.QRPositionLDPrintTimes : ", &SubTotalLogInfoVk4::qrPositionLDPrintTimes},
    {"32.QRBlackPrintTimes   : ", &SubTotalLogInfoVk4::qrBlackPrintTimes},
    {"33.QRRedPrintTimes     : ", &SubTotalLogInfoVk4::qrRedPrintTimes},
    {"34.QRYellowPrintTimes  : ", &SubTotalLogInfoVk4::qrYellowPrintTimes},
    {"35.QRGreenPrintTimes   : ", &SubTotalLogInfoVk4::qrGreenPrintTimes},
    {"36.QRBluePrintTimes    : ", &SubTotalLogInfoVk4::qrBluePrintTimes},
    {"37.QRMagentaPrintTimes : ", &SubTotalLogInfoVk4::qrMagentaPrintTimes},
    {"38.AfterSoundRecordTimes       : ", &SubTotalLogInfoVk4::afterSoundRecordTimes},
    {"39.SynchronousSoundRecordTimes : ", &SubTotalLogInfoVk4::synchronousSoundRecordTimes},
};

// N is deduced from the table, so a new entry extends the read with no other change. The data's
// length isn't compared with the table's: bytes past the last entry are ignored, and a short log
// relies on getUInt32 for the missing counters.
template <typename Log, std::size_t N>
void readCounters(Log& log, ByteView data, const Counter<Log> (&counters)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        // For i = 36, the last entry of kRy57Counters, the offset is 144 and the counter ends with
        // byte 147, the last of that model's log.
        log.*counters[i].field = getUInt32(data, kCounterSize * i);
    }
}

// Walks the same table as readCounters, so counter line n shows the value read from byte 4 * (n -
// 1) onward.
template <typename Log, std::size_t N>
std::string countersText(const Log& log, const Counter<Log> (&counters)[N]) {
    std::string text = debugHeading("\nSub Totals\n");
    for (const Counter<Log>& counter : counters) {
        appendLine(text, counter.label, std::to_string(log.*counter.field));
    }
    // Null until a settings log is attached; without this test, toString on a freshly read log
    // would dereference a null pointer.
    if (log.settingsLog) {
        text += log.settingsLog->toString();
    }
    return text;
}

Bytes testCounters(std::uint32_t count) {
    Bytes data;
    for (std::size_t i = 0; i < kTestCounters; ++i) {
        appendUInt32(data, count);
    }
    return data;
}

} // namespace

// The fields, base ones included, are already 0 from their initialisers when the body overwrites
// them with the log's values.
SubTotalLogInfoRy57::SubTotalLogInfoRy57(ByteView data) { readCounters(*this, data, kRy57Counters); }

Bytes SubTotalLogInfoRy57::getTestValue(std::uint32_t count) { return testCounters(count); }

std::string SubTotalLogInfoRy57::toString() const { return countersText(*this, kRy57Counters); }

// A full log is used to its last byte: entry 38 covers bytes 152 to 155.
SubTotalLogInfoVk4::SubTotalLogInfoVk4(ByteView data) { readCounters(*this, data, kVk4Counters); }

Bytes SubTotalLogInfoVk4::getTestValue(std::uint32_t count) { return testCounters(count); }

std::string SubTotalLogInfoVk4::toString() const { return countersText(*this, kVk4Counters); }

} // namespace peliko
