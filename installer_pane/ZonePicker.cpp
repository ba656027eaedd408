/*
 * Makes a new region pane on each call; the caller owns it.
 */
#include "ZonePicker.h"

#include "MyInstallerPane.h"

namespace peliko {

std::unique_ptr<InstallerPane> ZonePicker::createPane() { return std::make_unique<MyInstallerPane>(); }

} // namespace peliko
