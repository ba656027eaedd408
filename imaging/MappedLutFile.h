#pragma once

#include "Image.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace peliko {

// The look-up table file itself, mapped read-only, its records looked up in
// place: record k (an unused byte, then R', G', B') is the output colour of
// the input colour k = R << 16 | G << 8 | B. The file is read as it is when
// mapped; a print that maps it again sees a file replaced since.
class MappedLutFile {
public:
    static constexpr std::int64_t kRecordCount = 16'777'216;
    static constexpr std::int64_t kRecordSize = 4;
    static constexpr std::int64_t kTableBytes = kRecordCount * kRecordSize;

    // Maps the file's first kTableBytes bytes; its pages are read as the
    // look-up comes to them.
    // Nothing when the file cannot be opened or mapped, is no regular file,
    // or is shorter than the table.
    static std::optional<MappedLutFile> map(const QString& filePath);

    // A new image with R, G, B of every pixel replaced by the record of that
    // colour, taken as stored (premultiplied where there is alpha); the
    // fourth byte stays. A quarter of the table at most is resident in the
    // process at a time. Throws RequestError "Invalid image" for an empty
    // image.
    Image processLut(const Image& image) const;

private:
    struct Unmapper {
        void operator()(const std::uint8_t* records) const;
    };

    explicit MappedLutFile(const std::uint8_t* records) : records_(records) {}

    std::unique_ptr<const std::uint8_t, Unmapper> records_;
};

} // namespace peliko
