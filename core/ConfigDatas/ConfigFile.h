#pragma once

#include "core/ConfigDatas/PropertyListDictionary.h"

#include <QString>

#include <optional>

namespace peliko {

// The configuration file "PELIKO-VEXA2/ConfigDatas.plist" under the user's
// Application Support folder: read in any property-list form, written whole
// as an XML property list that replaces the old file in one step.
class ConfigFile {
public:
    // Where the file lies under the platform's data folder.
    static constexpr auto kRelativePath = "PELIKO-VEXA2/ConfigDatas.plist";

    explicit ConfigFile(QString path);
    virtual ~ConfigFile() = default;

    // The file in the user's Application Support folder; the process stops
    // when the platform gives no such folder.
    static QString standardPath();

    const QString& path() const { return path_; }

    // The file's dictionary; nothing when it is missing, unreadable or no dictionary.
    std::optional<PropertyListDictionary> read() const;

    // Creates the file's folder (owner only) when it is missing. A failure
    // leaves the old file as it was and is not reported.
    virtual void write(const PropertyListDictionary& dictionary);

private:
    QString path_;
};

} // namespace peliko
