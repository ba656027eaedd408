/*
 * Takes the consent and the region from the configuration once, at construction, and afterwards
 * changes them only through setters that signal a different value; nothing here writes a choice
 * back to the configuration.
 */
#include "PolicyHandling.h"

#include "core/ConfigDatas/Config.h"
#include "core/Model/Observable.h"

namespace peliko {

PolicyHandling::PolicyHandling(QObject* parent) : PolicyHandling(CONFIG::App(), parent) {}

PolicyHandling::PolicyHandling(const CONFIG& config, QObject* parent)
    : QObject(parent), selectedLogCollection_(config.logCollection()), selectedRegion_(config.region()) {}

void PolicyHandling::setSelectedLogCollection(AgreeLogCollection value) {
    publish(this, selectedLogCollection_, value, &PolicyHandling::selectedLogCollectionChanged);
}

void PolicyHandling::setSelectedRegion(Region value) {
    publish(this, selectedRegion_, value, &PolicyHandling::selectedRegionChanged);
}

} // namespace peliko
