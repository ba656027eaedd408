/*
 * Runs the fuzzing script under bash on a temporary build folder and checks its exit status, its
 * two output streams and the crash file left on disk. A test first writes its targets into the
 * folder, then names them in fuzz-targets.txt, and only then starts the script, which takes its
 * targets from that list. The fixture owns the folder, so a test sees nothing that another one
 * planted.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// scripts/fuzz on a build folder of stand-in fuzz targets: small scripts that
// take libFuzzer's arguments, so that a failure, its report and its crash
// file can be planted.

namespace peliko::test {
namespace {

using testing::HasSubstr;
using testing::Not;

const QString kScript = QStringLiteral(PELIKO_FUZZ_SCRIPT);

// Ends well after a few lines of statistics.
constexpr char kPassingTarget[] = R"script(#!/usr/bin/env bash
echo "#2 INITED cov: 10 ft: 10 corp: 1/1b"
echo "Done 2 runs in 0 second(s)"
)script";

// Leaves a crash file where it is told to and ends with a sanitizer's report.
constexpr char kCrashingTarget[] = R"script(#!/usr/bin/env bash
for argument; do
  case $argument in -artifact_prefix=*) prefix=${argument#-artifact_prefix=} ;; esac
done
echo "#1 progress that is left out"
printf 'boom' > "${prefix}crash-0123"
echo "==4242==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1"
echo "SUMMARY: AddressSanitizer: heap-buffer-overflow"
exit 1
)script";

// What run() brings back from one call of the script. The initial -1 lies outside the 0 to 255
// that a process can exit with, so it can't pass for a real status.
struct FuzzRun {
    int status = -1;
    std::string output;
    std::string errors;
};

class FuzzScript : public testing::Test {
protected:
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so no target is planted
    // without a folder.
    void SetUp() override { ASSERT_TRUE(build_.isValid()); }

    QString build() const { return build_.path(); }

    QString addTarget(const QString& name, const char* script) {
        const QString path = build_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The raw strings begin with #! straight after their opening parenthesis: the shebang has
        // to be the very first bytes of the file for the system to start it with bash.
        file.write(script);
        // Closed before anything runs it, because Linux refuses to execute a file that is still
        // open for writing.
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // Writes one path per line. Opening the file empties it, so a second call in the same test
    // replaces the earlier list, and an empty vector leaves an empty file.
    void listTargets(const std::vector<QString>& targets) {
        QFile list(build_.filePath(QStringLiteral("fuzz-targets.txt")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        for (const QString& target : targets) {
            list.write((target + '\n').toUtf8());
        }
    }

    FuzzRun run() {
        QProcess script;
        // Starts from this process's environment so that PATH and the like still reach the script;
        // only the fuzzing time is replaced.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELIKO_FUZZ_SECONDS"), QStringLiteral("1"));
        script.setProcessEnvironment(environment);
        script.start(QStringLiteral("bash"), {kScript, build()});
        EXPECT_TRUE(script.waitForFinished(60000));
        return {script.exitCode(), script.readAllStandardOutput().toStdString(),
                script.readAllStandardError().toStdString()};
    }

private:
    QTemporaryDir build_;
};

TEST_F(FuzzScript, AFailingTargetShowsItsReportAndWhereItsCrashFileLiesUnderTheBuildFolder) {
    listTargets({addTarget(QStringLiteral("fuzz_passing"), kPassingTarget),
                 addTarget(QStringLiteral("fuzz_crashing"), kCrashingTarget)});

    const FuzzRun fuzzing = run();

    EXPECT_EQ(fuzzing.status, 1);
    EXPECT_THAT(fuzzing.output, HasSubstr("-- fuzz_passing"));
    EXPECT_THAT(fuzzing.output, HasSubstr("Done 2 runs"));
    // The planted target echoes its report to standard output, so finding it among the errors
    // shows that the script passed it on, without the progress line before it.
    EXPECT_THAT(fuzzing.errors, HasSubstr("==4242==ERROR: AddressSanitizer: heap-buffer-overflow"));
    EXPECT_THAT(fuzzing.errors, Not(HasSubstr("progress that is left out")));
    const QString crashes = build() + "/fuzzing/fuzz_crashing/crashes/";
    EXPECT_THAT(fuzzing.errors, HasSubstr("fuzz target fuzz_crashing failed with status 1"));
    EXPECT_THAT(fuzzing.errors, HasSubstr("its crash files: " + crashes.toStdString()));
    EXPECT_THAT(fuzzing.errors, HasSubstr("crash-0123"));
    EXPECT_THAT(fuzzing.errors, HasSubstr("fuzz targets failed: fuzz_crashing"));
    // The target writes crash-0123 behind whatever prefix it is given, so the file's place proves
    // which -artifact_prefix the script handed over.
    EXPECT_TRUE(QFile::exists(crashes + "crash-0123"));
}

TEST_F(FuzzScript, EndsWithZeroWhenEveryTargetRanItsTime) {
    listTargets({addTarget(QStringLiteral("fuzz_first"), kPassingTarget),
                 addTarget(QStringLiteral("fuzz_second"), kPassingTarget)});

    const FuzzRun fuzzing = run();

    EXPECT_EQ(fuzzing.status, 0) << fuzzing.errors;
    EXPECT_THAT(fuzzing.output, HasSubstr("-- fuzz_first"));
    EXPECT_THAT(fuzzing.output, HasSubstr("-- fuzz_second"));
}

// A stage that cannot run fails the run instead of passing unseen.
TEST_F(FuzzScript, FailsWhenATargetWasNotBuiltOrNoneIsListed) {
    struct Case {
        const char* what;
        std::vector<QString> listed;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"a listed target missing", {build() + "/fuzz_never_built"}, "was not built"},
        {"an empty list", {}, "no fuzz target listed"},
    };
    // Both cases share one build folder; listTargets() overwrites the list each time, so the
    // second case no longer sees the missing target of the first.
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        listTargets(one.listed);
        const FuzzRun fuzzing = run();
        EXPECT_EQ(fuzzing.status, 1);
        EXPECT_THAT(fuzzing.errors, HasSubstr(one.message));
    }
}

} // namespace
} // namespace peliko::test
