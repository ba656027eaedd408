#pragma once

#include "Image.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace peliko {

// The full 3D colour look-up table of the rich print mode: one 24-bit output
// colour for every 24-bit input colour, entry R << 16 | G << 8 | B, no
// interpolation. Loading and processing run on the caller's thread, one after
// the other.
class Peliko3DLut {
public:
    static constexpr std::int64_t kEntryCount = 16'777'216;
    static constexpr auto kResourceName = "20210701_3DLUT.bin";

    // Load results.
    static constexpr int kLoaded = 0;
    static constexpr int kResourceNotFound = 2001;
    static constexpr int kCannotOpen = 2002;

    // The one table of the application, made (all entries 0) at first use.
    static Peliko3DLut& shared();

    // A table of its own, all entries 0.
    Peliko3DLut();

    // Loads the application's resource kResourceName; kResourceNotFound when
    // there is none.
    int loadLutFile();

    // Reads the file's 4-byte records (an unused byte, then R', G', B') into
    // the entries from the first on, in 1024-byte chunks; a last chunk whose
    // length is no multiple of 4 still yields an entry from what the chunk
    // buffer holds. Entries the file does not reach keep their values, and
    // records beyond the last entry are not read. kLoaded, also for a short or
    // empty file, or kCannotOpen.
    int loadLutFile(const QString& filePath);

    // How many entries the last load filled: kEntryCount only when the file
    // reached the last entry.
    std::int64_t loadedEntryCount() const { return loadedEntryCount_; }

    // A new image with R, G, B of every pixel replaced by the entry of that
    // colour, taken as stored (premultiplied where there is alpha); the fourth
    // byte stays. Throws RequestError "Invalid image" for an empty image.
    Image processLut(const Image& image) const;

    // Maps rows [firstRow, endRow) of a 4-byte-per-pixel buffer in place, on
    // the calling thread.
    void mapRows(std::uint8_t* pixels, int width, qsizetype bytesPerRow, int firstRow, int endRow) const;

private:
    struct TableUnmapper {
        void operator()(std::uint32_t* table) const;
    };

    std::unique_ptr<std::uint32_t[], TableUnmapper> table_;
    std::int64_t loadedEntryCount_ = 0;
};

} // namespace peliko
