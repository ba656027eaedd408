/*
 * Splits the camera's log data into fixed-size records and formats each as a short string; the
 * lists can be printed as numbered lines.
 */
#include "CameraLogLists.h"

#include "protocol/DebugText.h"

#include <cstdio>

namespace peliko {
namespace {

constexpr std::size_t kDateRecord = 4;
constexpr std::size_t kFilterRecord = 2;

std::string numberedLines(const std::vector<std::string>& entries) {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        appendLine(text, std::to_string(i + 1) + ". ", entries[i]);
    }
    return text;
}

} // namespace

DateLogInfo::DateLogInfo(ByteView data) {
    // The offset advances only past a complete record, so the unsigned subtraction cannot wrap.
    // Ten bytes give records at 0 and 4, then two bytes remain and the loop ends.
    for (std::size_t at = 0; data.size() - at >= kDateRecord; at += kDateRecord) {
        char text[32];
        // The bytes 24, 3, 7, 15 become "2024030715".
        std::snprintf(text, sizeof text, "%04d%02d%02d%02d", 2000 + data[at], data[at + 1], data[at + 2], data[at + 3]);
        dates.emplace_back(text);
    }
}

Bytes DateLogInfo::getTestValue(std::uint32_t count) { return Bytes(std::size_t{count} * kDateRecord, 1); }

std::string DateLogInfo::toString() const { return numberedLines(dates); }

FilterLogInfo::FilterLogInfo(ByteView data) {
    for (std::size_t at = 0; data.size() - at >= kFilterRecord; at += kFilterRecord) {
        char text[16];
        // The widths are minimums: 5 and 12 give "A05B12", while 255 takes three digits.
        std::snprintf(text, sizeof text, "A%02dB%02d", data[at], data[at + 1]);
        filters.emplace_back(text);
    }
}

Bytes FilterLogInfo::getTestValue(std::uint32_t count) { return Bytes(std::size_t{count} * kFilterRecord, 1); }

std::string FilterLogInfo::toString() const { return numberedLines(filters); }

} // namespace peliko
