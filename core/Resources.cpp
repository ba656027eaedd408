/*
 * Finds the application's resource files relative to the folder of the executable, not the working
 * directory. resourcePath asks resourceDirectory for the folder and then checks that the file is
 * there; nothing is cached, so each call searches the disk again.
 */
#include "Resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace peliko {
namespace {

constexpr auto kInstalledFolder = "../share/peliko-printer-driver/resources";
constexpr auto kBuildTreeFolder = "resources";
constexpr auto kBuildTreeMarker = "CMakeCache.txt";

std::optional<QString> existingFolder(const QString& path) {
    const QFileInfo folder(path);
    return folder.isDir() ? std::optional<QString>(folder.canonicalFilePath()) : std::nullopt;
}

} // namespace

std::optional<QString> resourceDirectory() { return resourceDirectory(QCoreApplication::applicationDirPath()); }

std::optional<QString> resourceDirectory(const QString& executableFolder) {
    if (executableFolder.isEmpty()) {
        return std::nullopt;
    }
    QDir folder(executableFolder);
    if (auto installed = existingFolder(folder.filePath(QLatin1String(kInstalledFolder)))) {
        return installed;
    }
    // A project built inside another keeps its resources in its own build
    // folder, below the root of the build tree: the nearest on the way up counts.
    std::optional<QString> nearest;
    // From build/app/bin, a resources folder in build/app is remembered but returned only once
    // CMakeCache.txt turns up in build. If the file system's root comes first, the find is
    // discarded, so a resources folder outside a build tree is not taken by chance.
    while (true) {
        if (!nearest) {
            nearest = existingFolder(folder.filePath(QLatin1String(kBuildTreeFolder)));
        }
        if (folder.exists(QLatin1String(kBuildTreeMarker))) {
            return nearest;
        }
        if (!folder.cdUp()) {
            return std::nullopt;
        }
    }
}

std::optional<QString> resourcePath(const QString& name) {
    const auto folder = resourceDirectory();
    if (!folder) {
        return std::nullopt;
    }
    const QFileInfo file(*folder + QLatin1Char('/') + name);
    return file.isFile() ? std::optional<QString>(file.filePath()) : std::nullopt;
}

} // namespace peliko
