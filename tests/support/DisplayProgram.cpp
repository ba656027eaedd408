/*
 * Starts a program with an environment built for one X display and gathers its standard output for
 * as long as the object lives. The constructor only prepares the process, so variables can still
 * be changed until start(). Output is drained from the process into one growing buffer, which the
 * waiting methods search again after each read. The exit queries tell a normal end from a crash
 * and from a program that never started.
 */
#include "DisplayProgram.h"

#include "PrivateFolders.h"

#include <QDeadlineTimer>

namespace peliko::test {
namespace {
// Deadlines that only catch a program that hangs.
constexpr int kStartMilliseconds = 20000;
constexpr int kStopMilliseconds = 5000;

// Points a sanitizer at a suppressions file, keeping this process's other
// options for it (of two options of the same name, the later one counts).
void addSuppressions(QProcessEnvironment& environment, const QString& variable, const QString& file) {
    const QString options = environment.value(variable);
    const QString suppressions = QStringLiteral("suppressions=") + file;
    environment.insert(variable, options.isEmpty() ? suppressions : options + QLatin1Char(':') + suppressions);
}

} // namespace

DisplayProgram::DisplayProgram(const XvfbDisplay& display, const QString& program, const QStringList& arguments) {
    // Without its folders the process is left unconfigured, and start() refuses to run it.
    if (!root_.isValid()) {
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserted over the copied system environment, so these values replace the user's own folders
    // and display.
    environment.insert(privateFolders(root_.path()));
    environment.insert(QStringLiteral("DISPLAY"), display.name());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Given no session bus, libdbus starts one for the display with
    // dbus-launch, forked from a thread of the program; under load such a
    // child was seen to hang before it ran dbus-launch, and the program with it.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    addSuppressions(environment, QStringLiteral("ASAN_OPTIONS"), QStringLiteral(PELIKO_ASAN_SUPPRESSIONS));
    addSuppressions(environment, QStringLiteral("LSAN_OPTIONS"), QStringLiteral(PELIKO_LSAN_SUPPRESSIONS));
    process_.setProcessEnvironment(environment);
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

// Asks the program to end, then kills it if it hasn't gone in 5 seconds. This happens before the
// members are destroyed, so the program is stopped before its folders are removed.
DisplayProgram::~DisplayProgram() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    process_.terminate();
    if (!process_.waitForFinished(kStopMilliseconds)) {
        process_.kill();
        process_.waitForFinished(kStopMilliseconds);
    }
}

void DisplayProgram::setEnvironmentVariable(const QString& name, const QString& value) {
    // processEnvironment() returns a copy, so the change counts only once it is set back, and only
    // for a later start.
    QProcessEnvironment environment = process_.processEnvironment();
    environment.insert(name, value);
    process_.setProcessEnvironment(environment);
}

void DisplayProgram::removeEnvironmentVariable(const QString& name) {
    QProcessEnvironment environment = process_.processEnvironment();
    environment.remove(name);
    process_.setProcessEnvironment(environment);
}

bool DisplayProgram::start() {
    if (!root_.isValid()) {
        return false;
    }
    process_.start();
    started_ = process_.waitForStarted(kStartMilliseconds);
    return started_;
}

bool DisplayProgram::waitForOutput(const QByteArray& text, std::chrono::milliseconds deadline) {
    return waitForOutput(text, 1, deadline);
}

bool DisplayProgram::waitForOutput(const QByteArray& text, qsizetype count, std::chrono::milliseconds deadline) {
    const QDeadlineTimer timer(deadline);
    // The whole output so far is searched, not just the newest piece: text split over two reads is
    // found, and text that came before the call counts at once. To wait for a repeat, ask for a
    // higher count.
    while (output().count(text) < count) {
        if (!process_.waitForReadyRead(static_cast<int>(timer.remainingTime()))) {
            return false;
        }
    }
    return true;
}

QByteArray DisplayProgram::output() {
    output_ += process_.readAllStandardOutput();
    return output_;
}

bool DisplayProgram::waitForExit(std::chrono::milliseconds deadline) {
    // The state is checked first because waitForFinished() returns false for a process that has
    // already ended.
    return process_.state() == QProcess::NotRunning || process_.waitForFinished(static_cast<int>(deadline.count()));
}

bool DisplayProgram::exitedCleanly() const {
    // started_ is needed because a QProcess that never ran also reports a normal exit with code 0.
    return started_ && process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit &&
           process_.exitCode() == 0;
}

std::optional<int> DisplayProgram::exitCode() const {
    if (!started_ || process_.state() != QProcess::NotRunning || process_.exitStatus() != QProcess::NormalExit) {
        return std::nullopt;
    }
    return process_.exitCode();
}

} // namespace peliko::test
