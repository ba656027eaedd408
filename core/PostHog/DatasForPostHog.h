#pragma once

#include "core/Model/SettingEnumerations.h"

#include <QString>

#include <cstdint>

namespace peliko {

class CONFIG;

// The values the analytics events report, kept current by the panes and the
// handlers. They start from the configuration read at start, except the
// printer's model and serial number, which start empty. Main thread only.
struct DatasForPostHog {
    explicit DatasForPostHog(const CONFIG& config);

    // The shared values, made from CONFIG::App() at their first use.
    static DatasForPostHog& shared();

    std::int64_t valueCR;
    std::int64_t valueMG;
    std::int64_t valueYB;
    std::int64_t brightnessValue;
    std::int64_t contrastValue;
    std::int64_t saturationValue;
    Region region;
    ImageQuality imageQuality;
    // The raw value of AgreeLogCollection: events are asked for only while it is 0.
    std::int64_t selectedLogCollection;
    QString deviceModelNumber;
    QString deviceSerialNumber;
};

} // namespace peliko
