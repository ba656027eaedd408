/*
 * Sets the application-wide names that QSettings reads when default-constructed, so call it before
 * making one.
 */
#include "InstallerDefaults.h"

#include <QCoreApplication>

namespace peliko {

void useInstallerDefaults() {
    QCoreApplication::setOrganizationName(QLatin1String(InstallerDefaults::kOrganization));
    QCoreApplication::setApplicationName(QLatin1String(InstallerDefaults::kApplication));
}

} // namespace peliko
