#include "link/Service/PelikoService.h"
#include "panes/TabPanes.h"
#include "window/Shell/AppDelegate.h"
#include "window/Service/ProcessExit.h"
#include "window/Views/WindowStyle.h"

#include <QApplication>

#include <malloc.h>

#include <iostream>

namespace {

// Pictures of several MiB pass from step to step, and from the job's
// preparation thread to the main thread; faulting in fresh pages for each
// costs more than the work done on them. So a freed picture stays for the
// next one, from the start (glibc's own thresholds come near these only once
// it has freed one picture), and every thread draws from the one arena, so
// the main thread reuses what the preparation freed.
constexpr int kFreedBlockKept = 16 * 1024 * 1024;

void keepFreedPicturesForReuse() {
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kFreedBlockKept);
    mallopt(M_TRIM_THRESHOLD, kFreedBlockKept);
}

} // namespace

// The print system starts the application with the job's name and the
// number of copies. Both are taken before the application object exists,
// and the application object sees no argument of the command line, so no
// job name is ever read as one of its own options.
int main(int argc, char** argv) {
    keepFreedPicturesForReuse();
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
