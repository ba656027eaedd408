/*
 * Makes a set of private folders and hands them out as environment variables, for a child process
 * or for this one.
 */
#include "PrivateFolders.h"

#include <QDir>
#include <QFile>

namespace peliko::test {

QProcessEnvironment privateFolders(const QString& root) {
    const auto make = [&root](const char* name) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return path;
    };
    // Starts empty, so it carries only the five folder variables and can be laid over another
    // environment without touching the rest.
    QProcessEnvironment folders;
    folders.insert(QStringLiteral("HOME"), make("home"));
    folders.insert(QStringLiteral("XDG_CONFIG_HOME"), make("config"));
    folders.insert(QStringLiteral("XDG_DATA_HOME"), make("data"));
    folders.insert(QStringLiteral("XDG_CACHE_HOME"), make("cache"));
    const QString runtime = make("runtime");
    // Set explicitly, since mkpath() leaves the mode to the umask.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    folders.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return folders;
}

void usePrivateFolders(const QString& root) {
    const QProcessEnvironment folders = privateFolders(root);
    for (const QString& name : folders.keys()) {
        qputenv(name.toLocal8Bit().constData(), folders.value(name).toLocal8Bit());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace peliko::test
