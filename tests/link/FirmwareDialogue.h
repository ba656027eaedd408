#pragma once

#include "protocol/Bytes.h"

#include <QVariant>

#include <string>
#include <vector>

namespace peliko::test {

// The program request number in the user defaults, as stored.
QVariant storedProgramNumber();
void storeProgramNumber(const QVariant& number);

// The dialogue without the printer-status exchanges and their reports, which
// a firmware update asks between its own steps, and without packet bytes.
std::vector<std::string> firmwareLines(const std::vector<std::string>& lines);
// The last `count` lines, or all of them when there are fewer.
std::vector<std::string> lastLines(const std::vector<std::string>& lines, std::size_t count);

} // namespace peliko::test
