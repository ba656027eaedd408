/*
 * Builds multi-line debug text in one string, heading first.
 */
#include "DebugText.h"

namespace peliko {

std::string debugHeading(std::string_view heading) {
    std::string text(heading);
    text.append(35, '-');
    return text;
}

void appendLine(std::string& text, std::string_view label, std::string_view value) {
    // The newline leads, so the text ends without an empty line.
    text += '\n';
    text += label;
    text += value;
}

} // namespace peliko
