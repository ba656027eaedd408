#pragma once

#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace peliko {

// Switches the communication log on into a folder of its own for the
// object's lifetime and reads back what was written.
class LogCapture {
public:
    LogCapture() {
        previous_ = Log::setEnvironment(
            {[] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); }, [this] { return documents_.path(); }});
        Log::isFileLogEnabled = true;
    }
    ~LogCapture() {
        Log::isFileLogEnabled = false;
        Log::setEnvironment(std::move(previous_));
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The entries' texts without their time stamps, each ending in a line
    // break; empty when nothing was written.
    std::string entries() const {
        QFile file(Log::logFolder() + QLatin1Char('/') + Log::logFile());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QString text = QString::fromUtf8(file.readAll());
        text.replace(QStringLiteral("<div style=\"background-color: yellow;\">02-01-2026 03:04:05</div>"),
                     QStringLiteral("\n"));
        return text.mid(1).toStdString() + "\n";
    }

private:
    QTemporaryDir documents_;
    Log::Environment previous_;
};

} // namespace peliko
