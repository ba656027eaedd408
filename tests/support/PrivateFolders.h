#pragma once

#include <QString>

namespace peliko::test {

// Points HOME, the XDG folders and the Qt platform of this process at folders
// under `root` and at the offscreen platform, before any Qt application
// object exists, so no test reads or writes the user's settings, documents or
// pictures, and no test needs a display.
void usePrivateFolders(const QString& root);

} // namespace peliko::test
