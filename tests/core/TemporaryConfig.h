#pragma once

#include "core/ConfigDatas/Config.h"

#include <QTemporaryDir>

#include <memory>

namespace peliko::test {

// Configurations read from a file in a folder of the test's own.
class TemporaryConfig {
public:
    // A configuration whose file holds `stored` (no file when it is empty).
    std::unique_ptr<CONFIG> read(const PropertyListDictionary& stored = PropertyListDictionary()) {
        const QString path = folder_.path() + QStringLiteral("/ConfigDatas.plist");
        ConfigFile file(path);
        if (!stored.isEmpty()) {
            file.write(stored);
        }
        return std::make_unique<CONFIG>(std::make_unique<ConfigFile>(path));
    }

private:
    QTemporaryDir folder_;
};

} // namespace peliko::test
