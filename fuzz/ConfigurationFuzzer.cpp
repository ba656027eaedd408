// The configuration file as any program may have left it: read as the
// application reads it at start, then saved. Whatever the bytes, reading
// never fails, every setting holds a value of its range, and a save writes
// a property list that reads back with every key the file had.

#include "core/ConfigDatas/Config.h"
#include "core/ConfigDatas/ConfigFile.h"
#include "core/ConfigDatas/PropertyListDictionary.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A configuration file is a few hundred bytes; larger inputs add time and nothing else.
constexpr std::size_t kLargestInput = 1 << 16;
constexpr std::int64_t kWrittenQuality = 1;

// The file the application would read, whose saves are kept here instead of on disk.
class CapturedFile final : public peliko::ConfigFile {
public:
    using ConfigFile::ConfigFile;

    void write(const peliko::PropertyListDictionary& dictionary) override { written = dictionary.toXml(); }

    QByteArray written;
};

void check(bool holds, const char* what) {
    if (!holds) {
        std::cerr << "does not hold: " << what << '\n';
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestInput) {
        return 0;
    }
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("ConfigDatas.plist"));
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file is written");
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }

    auto file = std::make_unique<CapturedFile>(path);
    CapturedFile& saved = *file;
    peliko::CONFIG config(std::move(file));
    for (const std::int64_t correction : {config.cyanValue(), config.magentaValue(), config.yellowValue(),
                                          config.brightnessValue(), config.contrastValue(), config.saturationValue()}) {
        check(correction >= -50 && correction <= 50, "a correction lies in its range");
    }

    const std::optional<std::vector<std::string>> keys = config.configDict().keys();
    config.writePickerData(kWrittenQuality);
    const auto reread = peliko::PropertyListDictionary::parse(saved.written);
    check(reread.has_value(), "the saved file reads back");
    check(reread->integer("imageQuality") == kWrittenQuality, "the saved value reads back");
    check(!reread->contains("KeyToRemove"), "KeyToRemove is gone");
    // A key no XML text can hold is written as libplist writes it; any other survives the save.
    for (const std::string& key : keys.value_or(std::vector<std::string>{})) {
        check(key == "KeyToRemove" || reread->contains(key.c_str()), "every other key survives the save");
    }
    return 0;
}
