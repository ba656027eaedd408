#include "link/Service/PelikoService.h"
#include "panes/TabPanes.h"
#include "window/Shell/AppDelegate.h"
#include "window/Service/ProcessExit.h"
#include "window/Views/WindowStyle.h"

#include <QApplication>

#include <iostream>

// The print system starts the application with the job's name and the
// number of copies. Both are taken before the application object exists,
// and the application object sees no argument of the command line, so no
// job name is ever read as one of its own options.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << (argc > 0 ? argv[0] : "peliko-printer-driver") << " JOB_NAME [COPIES]" << std::endl;
        return peliko::ProcessExit::kFailure;
    }
    peliko::LaunchArguments launch;
    for (int index = 0; index < argc; ++index) {
        launch.arguments << QString::fromLocal8Bit(argv[index]);
    }
    launch.jobName = launch.arguments[1];

    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    peliko::applyWindowStyle(application);

    peliko::TabPanes panes(peliko::PelikoService::shared());
    peliko::AppDelegate delegate(launch, panes);
    delegate.applicationDidFinishLaunching();
    return application.exec();
}
