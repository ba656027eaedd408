#pragma once

namespace peliko {

// The one QSettings store of the application's user defaults. Every reader and
// writer opens it with these names:
//     QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
// On Linux it is $XDG_CONFIG_HOME/peliko/StrandVexa2PrinterDriver.conf, with
// /etc/xdg/peliko/StrandVexa2PrinterDriver.conf as the deployment's fallback.
namespace UserDefaults {
inline constexpr const char* kOrganization = "peliko";
inline constexpr const char* kApplication = "StrandVexa2PrinterDriver";
} // namespace UserDefaults

} // namespace peliko
