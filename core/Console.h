#pragma once

#include <string_view>

namespace peliko {

// One plain line on standard output, without the time and place of Log::i.
void printLine(std::string_view line);

} // namespace peliko
