/*
 * Copies the starting values for the analytics events out of the configuration once; a later
 * change to the configuration does not reach this copy, which has to be updated separately.
 */
#include "DatasForPostHog.h"

#include "core/ConfigDatas/Config.h"

namespace peliko {

DatasForPostHog::DatasForPostHog(const CONFIG& config)
    : valueCR(config.cyanValue()), valueMG(config.magentaValue()), valueYB(config.yellowValue()),
      brightnessValue(config.brightnessValue()), contrastValue(config.contrastValue()),
      saturationValue(config.saturationValue()), region(config.region()), imageQuality(config.imageQuality()),
      selectedLogCollection(rawValue(config.logCollection())) {}

DatasForPostHog& DatasForPostHog::shared() {
    static DatasForPostHog values(CONFIG::App());
    return values;
}

} // namespace peliko
