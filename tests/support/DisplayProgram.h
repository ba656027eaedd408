#pragma once

#include "XvfbDisplay.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

namespace peliko::test {

// A program run on an Xvfb display as a person's session runs it: on the xcb
// platform, with home and XDG folders of its own, without a session bus, with
// this process's sanitizer options and the suppressions of what every X
// client shows in the system's libraries (a libdbus leak, a strndup in
// libxkbcommon-x11). Its standard error goes to the test's; its standard
// output is kept for the test to read or wait on. Ended by its process id if
// still running when the object goes.
class DisplayProgram {
public:
    DisplayProgram(const XvfbDisplay& display, const QString& program, const QStringList& arguments = {});
    ~DisplayProgram();
    DisplayProgram(const DisplayProgram&) = delete;
    DisplayProgram& operator=(const DisplayProgram&) = delete;

    // A variable of the program's environment, set before start().
    void setEnvironmentVariable(const QString& name, const QString& value);
    // A variable of this process's environment the program does without, removed before start().
    void removeEnvironmentVariable(const QString& name);
    // The environment the program runs with: its private folders, its display.
    QProcessEnvironment environment() const { return process_.processEnvironment(); }
    bool start();
    // The running program's process id, else 0.
    qint64 processId() const { return process_.processId(); }
    // Waits until the program's standard output so far holds `text`.
    bool waitForOutput(const QByteArray& text, std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // Waits until the standard output so far holds `text` `count` times.
    bool waitForOutput(const QByteArray& text, qsizetype count,
                       std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // The standard output so far.
    QByteArray output();
    // Waits until the program ends by itself; false when it still runs at the
    // deadline.
    bool waitForExit(std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // True when the program ended by itself with status 0.
    bool exitedCleanly() const;
    // The status the program ended with by itself; none while it runs or after a crash.
    std::optional<int> exitCode() const;

    // The program's XDG_CONFIG_HOME, where QSettings keeps its files.
    QString configFolder() const { return root_.filePath(QStringLiteral("config")); }
    // The program's HOME, which holds its Pictures folder.
    QString homeFolder() const { return root_.filePath(QStringLiteral("home")); }
    QString errorString() const { return process_.errorString(); }

private:
    QTemporaryDir root_;
    QProcess process_;
    QByteArray output_;
    bool started_ = false;
};

} // namespace peliko::test
