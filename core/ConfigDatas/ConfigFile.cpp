#include "ConfigFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace peliko {
namespace {

// Nothing else creates the folder on this platform, and without it no
// setting would ever be kept. It holds the user's analytics identifier, so
// only the owner may enter it.
bool makeOwnerOnlyFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) {
        return true;
    }
    const QString parent = info.absolutePath();
    return QDir().mkpath(parent) &&
           QDir(parent).mkdir(info.fileName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

ConfigFile::ConfigFile(QString path) : path_(std::move(path)) {}

QString ConfigFile::standardPath() {
    const QString applicationSupport = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (applicationSupport.isEmpty()) {
        qFatal("Error: configURL is nil");
    }
    return applicationSupport + QLatin1Char('/') + QLatin1String(kRelativePath);
}

std::optional<PropertyListDictionary> ConfigFile::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return PropertyListDictionary::parse(file.readAll());
}

void ConfigFile::write(const PropertyListDictionary& dictionary) {
    if (!makeOwnerOnlyFolder(QFileInfo(path_).absolutePath())) {
        return;
    }
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    file.write(dictionary.toXml());
    file.commit();
}

} // namespace peliko
