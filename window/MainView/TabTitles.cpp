/*
 * Collects the tab titles from Strings anew on each call, so no list is cached here.
 */
#include "TabTitles.h"

#include "core/Strings.h"

namespace peliko {

QStringList tabTitles() {
    return {Strings::bluetoothSettingTabTitle(), Strings::printSettingTabTitle(), Strings::colorCorrectionTabTitle(),
            Strings::termsandConditionTabTitle(), Strings::productInfoTabTitle()};
}

} // namespace peliko
