#include "PanePlugins.h"

#include <QDir>
#include <QLibrary>
#include <QPluginLoader>

namespace peliko {

LoadedPanes loadPanes(const QStringList& paths) {
    LoadedPanes loaded;
    for (const QString& path : paths) {
        QPluginLoader loader(path);
        QObject* root = loader.instance();
        if (root == nullptr) {
            loaded.errors.append(path + QStringLiteral(": ") + loader.errorString());
            continue;
        }
        auto* plugin = qobject_cast<InstallerPanePlugin*>(root);
        if (plugin == nullptr) {
            loaded.errors.append(path + QStringLiteral(": not an installer pane plug-in"));
            continue;
        }
        std::unique_ptr<InstallerPane> pane = plugin->createPane();
        if (pane == nullptr) {
            loaded.errors.append(path + QStringLiteral(": the plug-in made no pane"));
            continue;
        }
        loaded.panes.push_back(std::move(pane));
    }
    return loaded;
}

QStringList pluginsBeside(const QString& executableFolder) {
    const QDir folder(QDir(executableFolder).filePath(QStringLiteral(PELIKO_INSTALLER_PLUGIN_FOLDER)));
    QStringList plugins;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        if (QLibrary::isLibrary(name)) {
            plugins.append(folder.filePath(name));
        }
    }
    return plugins;
}

} // namespace peliko
