#include "Log.h"

#include "DecimalInteger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <utility>
#include <limits>

namespace peliko {
namespace {

constexpr auto kFolderName = "StrandVexa2PrinterDriverLogs";
constexpr std::size_t kFilesKept = 6;

// The local time now. Converting to local time has the C library look at
// the time zone file on every call; a zone's offset from UTC changes only on
// a whole second, so the offset is looked up once per second of the wall
// clock and the time is given at that fixed offset, the same date and time of
// day as the local time. Kept per thread, as a line may be logged off the
// main thread.
QDateTime localNow() {
    struct Offset {
        qint64 second = std::numeric_limits<qint64>::min();
        int seconds = 0;
    };
    thread_local Offset offset;
    const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = msecs >= 0 ? msecs / 1000 : (msecs - 999) / 1000;
    if (second != offset.second) {
        offset = {second, QDateTime::fromMSecsSinceEpoch(msecs).offsetFromUtc()};
    }
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset.seconds);
}

struct LogState {
    Log::Environment environment{
        [] { return localNow(); },
        [] { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); },
    };
    std::optional<QString> logFile;
};

LogState& state() {
    static LogState instance;
    return instance;
}

std::string htmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// A name counts as its decimal value when it is one, and as 0 otherwise.
std::int64_t numericName(const QString& name) { return decimalInteger(name.toStdString()).value_or(0); }

std::optional<std::vector<QString>> listFolder(const QString& folder) {
    const QDir directory(folder);
    if (!directory.exists()) {
        return std::nullopt;
    }
    std::vector<QString> names;
    for (const QString& name : directory.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                                                   QDir::Unsorted)) {
        names.push_back(name);
    }
    return names;
}

std::string_view lastPathComponent(std::string_view filePath) {
    const auto slash = filePath.rfind('/');
    return slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
}

// The zero-padded decimal digits of a value in [0, 10^width).
void putDigits(char* at, int value, int width) {
    for (int position = width - 1; position >= 0; --position) {
        at[position] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

// "dd-MM-yyyy hh:mm:ss" with the hour on the 12-hour clock, Gregorian and in ASCII digits whatever the locale.
void appendDate(std::string& text, const QDateTime& dateTime) {
    int year = 0;
    int month = 0;
    int day = 0;
    dateTime.date().getDate(&year, &month, &day);
    const QTime time = dateTime.time();
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    // A year of more than four digits, or no valid time, keeps the text printf gives it.
    if (year < 0 || year > 9999 || !time.isValid()) {
        char wide[48];
        std::snprintf(wide, sizeof wide, "%02d-%02d-%04d %02d:%02d:%02d", day, month, year, hour12, time.minute(),
                      time.second());
        text += wide;
        return;
    }
    // The same text as the format above, without parsing a format for every console line.
    const std::size_t start = text.size();
    text += "dd-MM-yyyy hh:mm:ss";
    char* const at = &text[start];
    putDigits(at, day, 2);
    putDigits(at + 3, month, 2);
    putDigits(at + 6, year, 4);
    putDigits(at + 11, hour12, 2);
    putDigits(at + 14, time.minute(), 2);
    putDigits(at + 17, time.second(), 2);
}

constexpr std::string_view kInformationSign = "\u2139\uFE0F";
constexpr std::string_view kErrorSign = "\u203C\uFE0F";

std::string consoleLine(std::string_view sign, std::optional<std::string_view> message,
                        const SourceLocation& location) {
    const std::string_view file = lastPathComponent(location.file);
    const std::string_view function = location.function;
    const std::string_view text = message.value_or("nil value");
    // The date, the sign, two numbers and the separators take less than 80 bytes.
    std::string line;
    line.reserve(80 + file.size() + function.size() + text.size());
    appendDate(line, state().environment.now());
    line += " [";
    line += sign;
    line += "][";
    line += file;
    line += "]:";
    line += std::to_string(location.line);
    line += ' ';
    line += std::to_string(location.column);
    line += ' ';
    line += function;
    line += " -> ";
    line += text;
    return line;
}

} // namespace

Log::Environment Log::setEnvironment(Environment environment) {
    state().logFile.reset();
    return std::exchange(state().environment, std::move(environment));
}

void Log::i(std::optional<std::string_view> message, SourceLocation location) {
    std::cout << consoleLine(kInformationSign, message, location) << std::endl;
}

void Log::e(std::optional<std::string_view> message, SourceLocation location) {
    std::cout << consoleLine(kErrorSign, message, location) << std::endl;
}

void Log::file(std::string_view message, SourceLocation) {
    if (!isFileLogEnabled || message.empty()) {
        return;
    }
    writeEntry(htmlEscaped(message), message);
}

void Log::file(const HtmlFragment& message, SourceLocation) {
    if (!isFileLogEnabled || message.html.empty()) {
        return;
    }
    writeEntry(message.html, message.html);
}

void Log::writeEntry(std::string_view message, std::string_view consoleEcho) {
    std::string entry = "<div style=\"background-color: yellow;\">";
    entry += dateFormatter(state().environment.now());
    entry += "</div>";
    entry += message;

    const QString folder = logFolder();
    if (const auto names = listFolder(folder)) {
        if (names->size() >= kFilesKept) {
            removeOldestFile(*names);
        }
    } else {
        QDir().mkpath(folder);
    }

    QFile file(logFolder() + QLatin1Char('/') + logFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(entry.data(), static_cast<qint64>(entry.size()));
    }
    i(consoleEcho);
}

void Log::removeOldestFile(const std::vector<QString>& names) {
    std::int64_t oldest = numericName(names.front());
    for (const QString& name : names) {
        oldest = std::min(oldest, numericName(name));
    }
    QFile::remove(logFolder() + QLatin1Char('/') + QString::number(oldest));
}

QString Log::logFile() {
    auto& cached = state().logFile;
    if (!cached) {
        const QDateTime now = state().environment.now();
        const QDate date = now.date();
        const QTime time = now.time();
        char name[32];
        std::snprintf(name, sizeof name, "%04d%02d%02d%02d%02d%02d%03d", date.year(), date.month(), date.day(),
                      time.hour(), time.minute(), time.second(), time.msec());
        cached = QString::fromLatin1(name);
    }
    return *cached;
}

QString Log::logFolder() { return state().environment.documentsFolder() + QLatin1Char('/') + kFolderName; }

std::optional<std::vector<QString>> Log::logFilesPath() {
    const QString current = logFile();
    const QString folder = logFolder();
    auto names = listFolder(folder);
    if (!names) {
        return std::nullopt;
    }
    std::vector<QString> paths;
    for (const QString& name : *names) {
        if (name != current) {
            paths.push_back(folder + QLatin1Char('/') + name);
        }
    }
    return paths;
}

void Log::removeLogFile(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink()) {
        QDir().rmdir(path);
    } else {
        QFile::remove(path);
    }
}

std::string Log::sourceFileName(std::string_view filePath) { return std::string(lastPathComponent(filePath)); }

std::string Log::dateFormatter(const QDateTime& dateTime) {
    std::string text;
    appendDate(text, dateTime);
    return text;
}

} // namespace peliko
