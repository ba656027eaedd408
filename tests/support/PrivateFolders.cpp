#include "PrivateFolders.h"

#include <QDir>
#include <QFile>

namespace peliko::test {

void usePrivateFolders(const QString& root) {
    const auto make = [&root](const char* name) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return path.toLocal8Bit();
    };
    qputenv("HOME", make("home"));
    qputenv("XDG_CONFIG_HOME", make("config"));
    qputenv("XDG_DATA_HOME", make("data"));
    qputenv("XDG_CACHE_HOME", make("cache"));
    const QByteArray runtime = make("runtime");
    QFile::setPermissions(QString::fromLocal8Bit(runtime), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace peliko::test
