#pragma once

// What the installer asks of a pane plug-in. A plug-in includes this header
// and Qt, nothing else of the installer, and is a Qt plug-in whose root object
// implements InstallerPanePlugin.

#include <QString>
#include <QtPlugin>

#include <memory>

class QWidget;

namespace peliko {

// The way the user moves through the installer's pages.
enum class InstallerDirection { forward, backward };

// One page of the installer, made by a plug-in. All of it runs on the
// installer's main thread.
class InstallerPane {
public:
    virtual ~InstallerPane() = default;

    // The page's heading.
    virtual QString title() const = 0;
    // The page itself. The pane makes it once and deletes it when the pane
    // goes; the installer places it in its window.
    virtual QWidget* contentView() = 0;
    // The page has just been shown, reached in `direction`.
    virtual void didEnterPane(InstallerDirection direction) = 0;
    // Asked before the installer leaves the page in `direction`; false keeps
    // the user on it.
    virtual bool shouldExitPane(InstallerDirection direction) = 0;
};

// The root object of a pane plug-in.
class InstallerPanePlugin {
public:
    virtual ~InstallerPanePlugin() = default;

    // A new pane, for one run of the installer's pages.
    virtual std::unique_ptr<InstallerPane> createPane() = 0;
};

} // namespace peliko

#define PelikoInstallerPanePlugin_iid "peliko.InstallerPanePlugin/1"
Q_DECLARE_INTERFACE(peliko::InstallerPanePlugin, PelikoInstallerPanePlugin_iid)
