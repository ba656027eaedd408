/*
 * Starts the sample script on a virtual display, closes the application from the keyboard and
 * compares the user's files before and after. The planted files, the snapshot and the start must
 * come in that order, since the final comparison is only as good as the first snapshot. A second
 * test starts the script with no display at all and expects an early, explained end.
 */
#include "tests/app/ApplicationOnDisplay.h"
#include "tests/support/DisplayProgram.h"
#include "tests/support/XdoTool.h"
#include "tests/support/XvfbDisplay.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

// scripts/run-sample on this build, as a newcomer runs it in a desktop
// session whose home already holds a remembered printer, settings and the
// sample job's picture folder: none of them may be read or written.

namespace peliko::test {
namespace {

using testing::HasSubstr;

const QString kScript = QStringLiteral(PELIKO_RUN_SAMPLE);

// Every file under `root` with its content.
std::map<std::string, std::string> filesUnder(const QString& root) {
    // Keyed by the path relative to the root, so two snapshots compare equal only if the same
    // files hold the same bytes. Folders have no entry of their own.
    std::map<std::string, std::string> files;
    QDirIterator entries(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        QFile file(path);
        // A file that can't be opened still gets an entry, so losing read permission between two
        // snapshots shows up as a difference.
        files[QDir(root).relativeFilePath(path).toStdString()] =
            file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "(unreadable)";
    }
    return files;
}

void plant(const QString& path, const QByteArray& content) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(RunSample, RunsInAHomeOfItsOwnAndLeavesTheUsersFilesAsTheyWere) {
    XvfbDisplay display;
    ASSERT_TRUE(display.isRunning()) << display.errorString().toStdString();
    // Declared before the program, so it is destroyed after it: the script has ended by the time
    // its temporary folder is removed.
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    DisplayProgram script(display, QStringLiteral("bash"),
                          {kScript, QStringLiteral("--build-folder"), QStringLiteral(PELIKO_BUILD_FOLDER)});
    script.setEnvironmentVariable(QStringLiteral("TMPDIR"), temporary.path());
    // The parent of the home folder, which also holds the config, data, cache and runtime folders;
    // a snapshot of it covers them all.
    const QString root = QFileInfo(script.homeFolder()).path();
    // One or more files for each place a user's data may lie: the config folder, the data folder
    // and the home itself.
    plant(script.configFolder() + "/peliko/StrandVexa2PrinterDriver.conf",
          "[General]\nkPelikoLibraryConnectedDeviceUUID=the user's printer\nanalytics/endpoint=the user's\n");
    plant(script.configFolder() + "/peliko/PrinterDriverInstaller.conf", "[General]\nselectedRegion=2\n");
    plant(script.environment().value(QStringLiteral("XDG_DATA_HOME")) + "/peliko/configuration",
          "the user's configuration");
    plant(script.homeFolder() + "/Pictures/sample/sample.pdf", "the user's picture");
    plant(script.homeFolder() + "/Documents/notes.txt", "the user's notes");
    const std::map<std::string, std::string> before = filesUnder(root);

    ASSERT_TRUE(script.start()) << script.errorString().toStdString();
    // The prompt is waited for before the window is looked up, so that a slow start isn't taken
    // for a missing window.
    ASSERT_TRUE(script.waitForOutput("press Print", std::chrono::seconds(60))) << script.output().toStdString();
    EXPECT_THAT(script.output().toStdString(), HasSubstr("console output goes to " PELIKO_BUILD_FOLDER));
    XdoTool person(display);
    const auto window = person.findWindow(mainWindowName());
    ASSERT_TRUE(window) << person.errorString().toStdString();
    ASSERT_TRUE(person.pressKeys(*window, {QStringLiteral("ctrl+q")})) << person.errorString().toStdString();
    ASSERT_TRUE(script.waitForExit());
    // The status is optional: after a crash it is empty, which doesn't compare equal to 0.
    EXPECT_EQ(script.exitCode(), 0) << script.output().toStdString();

    EXPECT_EQ(filesUnder(root), before);
    // TMPDIR pointed here, so anything still in the folder was made during the run and not cleared
    // away.
    EXPECT_THAT(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                testing::IsEmpty())
        << "the sample's home is left behind";
}

TEST(RunSample, WithoutADisplaySaysSoAndEndsWithStatus1) {
    QProcess script;
    // A plain QProcess is used because DisplayProgram puts a DISPLAY into the environment. Both
    // variables go, as the session running the tests may have either.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("bash"),
                 {kScript, QStringLiteral("--build-folder"), QStringLiteral(PELIKO_BUILD_FOLDER)});
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitCode(), 1);
    EXPECT_THAT(script.readAllStandardError().toStdString(), HasSubstr("no display"));
    EXPECT_TRUE(script.readAllStandardOutput().isEmpty());
}

} // namespace
} // namespace peliko::test
