#pragma once

namespace peliko {

// The installer's user defaults, where its panes keep the user's choices: the
// QSettings store that a default-made QSettings opens in the installer's
// process. On Linux it is $XDG_CONFIG_HOME/peliko/PrinterDriverInstaller.conf.
// The application never reads it.
namespace InstallerDefaults {
inline constexpr const char* kOrganization = "peliko";
inline constexpr const char* kApplication = "PrinterDriverInstaller";
} // namespace InstallerDefaults

// Names the running process after the installer, so that every default-made
// QSettings, the panes' included, opens the installer's user defaults.
void useInstallerDefaults();

} // namespace peliko
