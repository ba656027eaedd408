#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace peliko::test {

// HOME and the XDG folders pointed at folders made under `root` (the runtime
// folder with mode 0700, as Qt expects), for this process or a child process.
QProcessEnvironment privateFolders(const QString& root);

// Points HOME, the XDG folders and the Qt platform of this process at folders
// under `root` and at the offscreen platform, before any Qt application
// object exists, so no test reads or writes the user's settings, documents or
// pictures, and no test needs a display.
void usePrivateFolders(const QString& root);

} // namespace peliko::test
