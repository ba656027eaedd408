#pragma once

#include "installer/InstallerPane.h"

#include <QObject>

namespace peliko {

// The ZonePicker plug-in: its one pane asks for the user's region.
class ZonePicker : public QObject, public InstallerPanePlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PelikoInstallerPanePlugin_iid)
    Q_INTERFACES(peliko::InstallerPanePlugin)
public:
    std::unique_ptr<InstallerPane> createPane() override;
};

} // namespace peliko
