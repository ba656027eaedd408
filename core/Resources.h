#pragma once

#include <QString>

#include <optional>

namespace peliko {

// The folder of the application's resources, found from the folder of the
// running executable.
std::optional<QString> resourceDirectory();

// The same rule for an executable in `executableFolder`: the installed layout
// (<prefix>/bin beside <prefix>/share/peliko-printer-driver/resources) first,
// then resources/ at the root of the build tree the executable lies in (the
// nearest folder above it that holds CMakeCache.txt). Nothing when neither
// exists.
std::optional<QString> resourceDirectory(const QString& executableFolder);

// The path of the resource file `name`, or nothing when it is not there.
std::optional<QString> resourcePath(const QString& name);

} // namespace peliko
