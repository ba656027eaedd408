#pragma once

#include "InstallerPane.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace peliko {

// The panes of the plug-ins loaded, one each, in the order the plug-ins were
// given, and for each plug-in that gave none, why.
struct LoadedPanes {
    std::vector<std::unique_ptr<InstallerPane>> panes;
    QStringList errors;
};

// Loads the pane plug-ins at `paths`, a relative path taken from the current
// folder, as the user typed it. The plug-ins stay loaded for the rest of the
// process, so their panes may live as long as the installer.
LoadedPanes loadPanes(const QStringList& paths);

// The plug-ins found in the installer's plug-in folder, in the order of their
// file names, or why there are none: the folder is missing or holds none.
struct FoundPlugins {
    QStringList paths;
    QString error;
};

// The plug-ins that lie in the plug-in folder beside the installer's
// executable folder.
FoundPlugins pluginsBeside(const QString& executableFolder);

} // namespace peliko
