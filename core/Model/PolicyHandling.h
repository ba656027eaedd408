/*
 * Exposes two choices as Qt properties, so that views can read them, write them and be told when
 * they change.
 */
#pragma once

#include "core/Model/SettingEnumerations.h"

#include <QObject>

namespace peliko {

class CONFIG;

// The analytics consent and the region chosen in the terms pane.
class PolicyHandling final : public QObject {
    Q_OBJECT
    Q_PROPERTY(peliko::AgreeLogCollection selectedLogCollection READ selectedLogCollection
                   WRITE setSelectedLogCollection NOTIFY selectedLogCollectionChanged)
    Q_PROPERTY(peliko::Region selectedRegion READ selectedRegion WRITE setSelectedRegion NOTIFY selectedRegionChanged)

public:
    // First values from CONFIG::App().
    explicit PolicyHandling(QObject* parent = nullptr);
    // The configuration is only read during construction; this class holds no reference to it, so
    // it need not outlive the object.
    explicit PolicyHandling(const CONFIG& config, QObject* parent = nullptr);

    AgreeLogCollection selectedLogCollection() const { return selectedLogCollection_; }
    Region selectedRegion() const { return selectedRegion_; }

    void setSelectedLogCollection(AgreeLogCollection value);
    void setSelectedRegion(Region value);

signals:
    void selectedLogCollectionChanged();
    void selectedRegionChanged();

private:
    // Neither field has an initializer here, so a new constructor must set both.
    AgreeLogCollection selectedLogCollection_;
    Region selectedRegion_;
};

} // namespace peliko
