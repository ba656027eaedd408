#include "OssDetails.h"

namespace peliko {

// Every library the application links, directly or as a header-only part of
// its own code; a library added to the build belongs here too.
const std::vector<OssDetails>& sampleData() {
    static const std::vector<OssDetails> libraries{
        {.oss = QStringLiteral("Qt 6"), .license = QStringLiteral("LGPL-3.0-only"),
         .url = QStringLiteral("https://www.qt.io/")},
        {.oss = QStringLiteral("OpenCV"), .license = QStringLiteral("Apache-2.0"),
         .url = QStringLiteral("https://opencv.org/")},
        {.oss = QStringLiteral("Poppler"), .license = QStringLiteral("GPL-2.0-or-later"),
         .url = QStringLiteral("https://poppler.freedesktop.org/")},
        {.oss = QStringLiteral("libjpeg-turbo"), .license = QStringLiteral("IJG AND BSD-3-Clause AND Zlib"),
         .url = QStringLiteral("https://libjpeg-turbo.org/")},
        {.oss = QStringLiteral("libplist"), .license = QStringLiteral("LGPL-2.1-or-later"),
         .url = QStringLiteral("https://libimobiledevice.org/")},
        {.oss = QStringLiteral("JSON for Modern C++"), .license = QStringLiteral("MIT"),
         .url = QStringLiteral("https://github.com/nlohmann/json")},
    };
    return libraries;
}

} // namespace peliko
