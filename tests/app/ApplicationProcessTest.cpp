/*
 * Checks the program as a real process: its exit status, what it writes and what becomes of the
 * job folder. The first test runs it without a display through a plain QProcess. The others use
 * the ApplicationOnDisplay fixture, put a job in the program's home if they need one, wait for the
 * main window, then end the run by answering a sheet or with Ctrl+Q.
 */
#include "ApplicationOnDisplay.h"

#include "core/Strings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace peliko::test {
namespace {

TEST(ApplicationProcess, WithoutAJobNameOneUsageLineAndTheFailureStatusBeforeAnythingIsTouched) {
    QTemporaryDir home;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    // Both folders lie inside home, so the emptiness check at the end covers them as well.
    environment.insert("XDG_CONFIG_HOME", home.path() + "/config");
    environment.insert("XDG_DATA_HOME", home.path() + "/data");
    // With the xcb platform and no display, creating a GUI application would abort; a normal exit
    // therefore shows that the arguments are checked first.
    environment.remove("DISPLAY");
    environment.insert("QT_QPA_PLATFORM", "xcb");
    program.setProcessEnvironment(environment);
    program.start(kApplication, {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 255);
    const QByteArray error = program.readAllStandardError();
    EXPECT_TRUE(error.startsWith("usage: ")) << error.toStdString();
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    // Hidden makes dot files count; without NoDotAndDotDot the entries . and .. would make even an
    // untouched folder non-empty.
    EXPECT_TRUE(QDir(home.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(ApplicationOnDisplay, AMissingJobEndsInTheUnidentifiedErrorAlertAndTheFailureStatus) {
    // No prepare step writes a job, so the program finds no folder of this name.
    DisplayProgram& program = start(kApplication, {"missing", "2"});
    ASSERT_TRUE(person_.findWindow(mainWindowName())) << person_.errorString().toStdString();
    EXPECT_EQ(answerSheetWithReturn(Strings::unknownError()), 255);
    EXPECT_FALSE(program.exitedCleanly());
}

TEST_F(ApplicationOnDisplay, APageOfTheWrongSizeEndsInItsSheetAndTheFailureStatusWithTheJobGone) {
    QString home;
    // The lambda runs inside start, so home is set by the time start returns and can be used for
    // the check at the end.
    start(kApplication, {"landscape"}, [&home](DisplayProgram& program) {
        home = program.homeFolder();
        // The 190 by 285 page of the tests below, turned on its side: the width and height swapped
        // are what brings up the paper sheet.
        writeJob(home, "landscape", QSizeF(285, 190));
    });
    ASSERT_TRUE(person_.findWindow(mainWindowName())) << person_.errorString().toStdString();
    EXPECT_EQ(answerSheetWithReturn(Strings::chooseLFPaper()), 255);
    EXPECT_FALSE(QFileInfo::exists(home + "/Pictures/landscape"));
}

TEST_F(ApplicationOnDisplay, QuitEndsWithStatusZero) {
    QString home;
    start(kApplication, {"job", "1"}, [&home](DisplayProgram& program) {
        home = program.homeFolder();
        writeJob(home, "job", QSizeF(190, 285));
    });
    const auto window = person_.findWindow(mainWindowName());
    ASSERT_TRUE(window) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*window, {"ctrl+q"})) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForExit());
    EXPECT_EQ(program_->exitCode(), 0);
    // Quitting removes the job's folder too, though the status is 0 and not 255.
    EXPECT_FALSE(QFileInfo::exists(home + "/Pictures/job"));
}

// Qt would take "-reverse" as its own option and leave no job name.
TEST_F(ApplicationOnDisplay, AJobNamedLikeAnOptionOfQtIsStillTheJob) {
    QString home;
    start(kApplication, {"-reverse", "2"}, [&home](DisplayProgram& program) {
        home = program.homeFolder();
        writeJob(home, "-reverse", QSizeF(190, 285));
    });
    const auto window = person_.findWindow(mainWindowName());
    ASSERT_TRUE(window) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*window, {"ctrl+q"})) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForExit());
    // Had the name been lost, the run would have ended with the usage line and 255, as in the
    // first test.
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(home + "/Pictures/-reverse")) << "the job was read";
}

TEST_F(ApplicationOnDisplay, TheInstalledProgramRunsFromAnywhere) {
    QTemporaryDir prefix;
    QProcess install;
    install.start("cmake", {"--install", PELIKO_BUILD_FOLDER, "--prefix", prefix.path()});
    ASSERT_TRUE(install.waitForFinished(60000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString installed = prefix.path() + "/bin/peliko-printer-driver";
    ASSERT_TRUE(QFileInfo(installed).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(prefix.path() + "/share/peliko-printer-driver/resources/20210701_3DLUT.bin"));

    start(installed, {"missing"});
    ASSERT_TRUE(person_.findWindow(mainWindowName())) << person_.errorString().toStdString();
    // This waits for the exit, so the program is done before prefix deletes the installed files at
    // the end of the test.
    EXPECT_EQ(answerSheetWithReturn(Strings::unknownError()), 255);
}

} // namespace
} // namespace peliko::test
