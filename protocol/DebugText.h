#pragma once

#include <string>
#include <string_view>

namespace peliko {

// The debug texts of the records: a heading closed by a rule of 35 "-", then
// one line per field, each begun with a newline.
std::string debugHeading(std::string_view heading);
void appendLine(std::string& text, std::string_view label, std::string_view value);

} // namespace peliko
