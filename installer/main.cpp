/*
 * Takes the plug-in paths from the command line or, without any, from the plug-in folder, loads
 * them and runs the window until it closes. A failure before the window is made is printed to
 * standard error and ends the process with 1.
 */
#include "installer/InstallerDefaults.h"
#include "installer/InstallerWindow.h"
#include "installer/PanePlugins.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <utility>

using namespace peliko;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    useInstallerDefaults();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Shows the pages of the printer driver's installer: a welcome page, the panes of the plug-ins and a "
        "final page. The panes keep the user's choices in the installer's settings."));
    parser.addHelpOption();
    parser.addPositionalArgument(
        QStringLiteral("plug-ins"),
        QStringLiteral("Pane plug-ins to show, in this order; without any, those in the folder "
                       PELIKO_INSTALLER_PLUGIN_FOLDER " beside the installer."),
        QStringLiteral("[plug-in...]"));
    // Ends the process itself after printing help or on an unknown option.
    parser.process(application);

    QStringList plugins = parser.positionalArguments();
    if (plugins.isEmpty()) {
        FoundPlugins found = pluginsBeside(QCoreApplication::applicationDirPath());
        if (!found.error.isEmpty()) {
            std::fprintf(stderr, "peliko-installer: %s\n", qPrintable(found.error));
            return 1;
        }
        plugins = std::move(found.paths);
    }
    LoadedPanes loaded = loadPanes(plugins);
    // One failed plug-in is enough to stop, but every error is printed first.
    if (!loaded.errors.isEmpty()) {
        for (const QString& error : loaded.errors) {
            std::fprintf(stderr, "peliko-installer: %s\n", qPrintable(error));
        }
        return 1;
    }

    // Declared after the application object and so destroyed before it, as widgets require.
    InstallerWindow window(std::move(loaded.panes));
    window.show();
    return QApplication::exec();
}
