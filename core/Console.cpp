/*
 * Writes the text and flushes through std::endl, so the line appears at once.
 */
#include "Console.h"

#include <iostream>

namespace peliko {

void printLine(std::string_view line) { std::cout << line << std::endl; }

} // namespace peliko
