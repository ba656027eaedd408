/*
 * Turns plug-in files into panes: pluginsBeside lists the libraries in one folder, and loadPanes
 * loads each path and asks its root object for a pane. A plug-in that fails leaves an error text
 * and the loop goes on, so the caller gets the panes and the errors together and decides whether a
 * partial result will do.
 */
#include "PanePlugins.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPluginLoader>

namespace peliko {

LoadedPanes loadPanes(const QStringList& paths) {
    LoadedPanes loaded;
    for (const QString& path : paths) {
        // A relative path would be looked up in Qt's library paths, never in the current folder.
        QPluginLoader loader(QFileInfo(path).absoluteFilePath());
        // Loads the library if needed. The loader's end does not unload it, so the pane's code
        // stays valid after this round.
        QObject* root = loader.instance();
        if (root == nullptr) {
            loaded.errors.append(path + QStringLiteral(": ") + loader.errorString());
            continue;
        }
        // The cast goes by the interface's identifier string, so a plug-in with a different one
        // gives null.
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

FoundPlugins pluginsBeside(const QString& executableFolder) {
    const QDir folder(QDir(executableFolder).filePath(QStringLiteral(PELIKO_INSTALLER_PLUGIN_FOLDER)));
    FoundPlugins found;
    if (!folder.exists()) {
        found.error = QStringLiteral("the plug-in folder %1 is missing").arg(folder.path());
        return found;
    }
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        // Judged by the file name's suffix alone; nothing is opened here.
        if (QLibrary::isLibrary(name)) {
            found.paths.append(folder.filePath(name));
        }
    }
    if (found.paths.isEmpty()) {
        found.error = QStringLiteral("the plug-in folder %1 holds no plug-in").arg(folder.path());
    }
    return found;
}

} // namespace peliko
