#pragma once

#include <QString>

#include <optional>

namespace peliko {

// The folder of the application's resources, found from the folder of the
// running executable.
std::optional<QString> resourceDirectory();

// The same rule for an executable in `executableFolder`: the installed layout
// (<prefix>/bin beside <prefix>/share/peliko-printer-driver/resources) first,
// then the nearest resources/ on the way up from the executable to the root
// of the build tree it lies in (the nearest folder above it that holds
// CMakeCache.txt), that root included. Nothing when neither exists.
std::optional<QString> resourceDirectory(const QString& executableFolder);

// The path of the resource file `name`, or nothing when it is not there.
std::optional<QString> resourcePath(const QString& name);

} // namespace peliko
