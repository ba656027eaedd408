#pragma once

#include "SourceLocation.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace peliko {

// A fragment that is already HTML, such as a frame line of the frame codec;
// it enters the communication log as it stands.
struct HtmlFragment {
    std::string html;
};

// Console lines and the HTML communication log. The file log is off unless
// isFileLogEnabled is set; one file per run, the newest few kept.
class Log {
public:
    Log() = delete;

    // Where the log takes its time and its Documents folder from; tests give
    // their own, and put back the one it replaced, which is returned. Setting
    // it starts a new run: the next entry names a new file.
    struct Environment {
        std::function<QDateTime()> now;
        std::function<QString()> documentsFolder;
    };

    static inline bool isFileLogEnabled = false;

    static Environment setEnvironment(Environment environment);

    // One timestamped, source-located line on standard output; "nil value" without a message.
    static void i(std::optional<std::string_view> message, SourceLocation location = SourceLocation::current());
    // The same line with the double exclamation sign, for an error that is only told on the console.
    static void e(std::optional<std::string_view> message, SourceLocation location = SourceLocation::current());

    // An entry of plain text, HTML-escaped on its way into the file.
    static void file(std::string_view message, SourceLocation location = SourceLocation::current());
    static void file(const HtmlFragment& message, SourceLocation location = SourceLocation::current());
    // Makes the HTML only while the file log is on: frame lines are made for every frame.
    template <typename MakeHtml>
    static void fileLazily(MakeHtml&& makeHtml, SourceLocation location = SourceLocation::current()) {
        if (isFileLogEnabled) {
            file(HtmlFragment{makeHtml()}, location);
        }
    }

    // This run's file name: the time of its first use as yyyyMMddHHmmssSSS.
    static QString logFile();
    static QString logFolder();

    // The other files of the log folder, or nothing when it cannot be listed.
    static std::optional<std::vector<QString>> logFilesPath();
    static void removeLogFile(const QString& path);

    static std::string sourceFileName(std::string_view filePath);
    // "dd-MM-yyyy hh:mm:ss" with the hour on the 12-hour clock and no AM or PM.
    static std::string dateFormatter(const QDateTime& dateTime);

private:
    static void writeEntry(std::string_view message, std::string_view consoleEcho);
    static void removeOldestFile(const std::vector<QString>& names);
};

} // namespace peliko
