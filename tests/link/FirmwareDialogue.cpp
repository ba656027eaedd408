/*
 * Reads and writes the stored program request number and trims recorded dialogues down to the
 * lines a firmware test compares. The defaults are opened anew for each access, so no state is
 * kept here.
 */
#include "FirmwareDialogue.h"

#include "core/UserDefaults.h"
#include "link/Task/FirmwareUpdateTask.h"

#include <QSettings>

#include <algorithm>

namespace peliko::test {
namespace {

bool endsWith(const std::string& line, std::string_view end) {
    // The size test comes first because the subtraction would wrap around for a line shorter than
    // the ending.
    return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
}

} // namespace

QVariant storedProgramNumber() {
    return QSettings(UserDefaults::kOrganization, UserDefaults::kApplication)
        .value(QLatin1String(FirmwareUpdateTask::kProgramRequestNumberKey));
}

void storeProgramNumber(const QVariant& number) {
    QSettings(UserDefaults::kOrganization, UserDefaults::kApplication)
        .setValue(QLatin1String(FirmwareUpdateTask::kProgramRequestNumberKey), number);
}

std::vector<std::string> firmwareLines(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        // The space in " INFO" matters: it drops reports of the INFO task but keeps those ending
        // in FIRMWARE_PROGRAM_INFO.
        if (line.find("SUPPORT_FUNCTION_INFO") == std::string::npos && line.find("BLE_CONNECT") == std::string::npos &&
            !endsWith(line, " INFO")) {
            kept.push_back(line.find("FIRMWARE_DOWNLOAD 00 00 00 ") == std::string::npos ? line : line.substr(0, 49));
        }
    }
    return kept;
}

std::vector<std::string> lastLines(const std::vector<std::string>& lines, std::size_t count) {
    // The count is capped at the number of lines, so the iterator cannot move past the beginning.
    const auto kept = static_cast<std::ptrdiff_t>(std::min(count, lines.size()));
    return {lines.end() - kept, lines.end()};
}

} // namespace peliko::test
