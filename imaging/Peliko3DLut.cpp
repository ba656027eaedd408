#include "Peliko3DLut.h"

#include "LutRows.h"

#include "core/Resources.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

namespace peliko {
namespace {

constexpr std::size_t kChunkSize = 1024;
constexpr std::size_t kRecordSize = 4;
constexpr qint64 kBlockSize = 256 * 1024;
constexpr std::size_t kTableBytes = static_cast<std::size_t>(Peliko3DLut::kEntryCount) * sizeof(std::uint32_t);

// Fresh anonymous pages are zero. Mapping them populated costs one call into
// the kernel instead of a page fault for each of the table's 16,384 pages,
// which the first load of every run would otherwise wait for.
std::uint32_t* mapZeroedTable() {
    void* pages = mmap(nullptr, kTableBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pages == MAP_FAILED) {
        throw std::bad_alloc();
    }
    return static_cast<std::uint32_t*>(pages);
}

using Chunk = std::array<std::uint8_t, kChunkSize>;

// Hands out a file in chunks of up to kChunkSize bytes, as reads of that size
// from a regular file would, but takes them from large blocks so that a
// chunk costs no system call.
class ChunkReader {
public:
    explicit ChunkReader(QFile& file) : file_(file), block_(static_cast<std::size_t>(kBlockSize)) {}

    // Copies the next chunk into `chunk` and returns its length; 0 at the end.
    std::size_t next(Chunk& chunk) {
        if (position_ == filled_) {
            const qint64 length = file_.read(reinterpret_cast<char*>(block_.data()), kBlockSize);
            filled_ = length > 0 ? static_cast<std::size_t>(length) : 0;
            position_ = 0;
        }
        const std::size_t length = std::min(kChunkSize, filled_ - position_);
        std::memcpy(chunk.data(), block_.data() + position_, length);
        position_ += length;
        return length;
    }

private:
    QFile& file_;
    std::vector<std::uint8_t> block_;
    std::size_t filled_ = 0;
    std::size_t position_ = 0;
};

} // namespace

Peliko3DLut& Peliko3DLut::shared() {
    static Peliko3DLut instance;
    return instance;
}

Peliko3DLut::Peliko3DLut() : table_(mapZeroedTable()) {}

void Peliko3DLut::TableUnmapper::operator()(std::uint32_t* table) const { munmap(table, kTableBytes); }

int Peliko3DLut::loadLutFile() {
    const auto path = resourcePath(QLatin1String(kResourceName));
    if (!path) {
        loadedEntryCount_ = 0;
        return kResourceNotFound;
    }
    return loadLutFile(*path);
}

int Peliko3DLut::loadLutFile(const QString& filePath) {
    loadedEntryCount_ = 0;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        return kCannotOpen;
    }
    ChunkReader reader(file);
    // Zeroed, so that a short last chunk of the first read takes zeros where
    // the file ends; in later chunks it takes what the previous one left.
    Chunk chunk{};
    std::int64_t index = 0;
    for (std::size_t length = reader.next(chunk); length > 1 && index < kEntryCount; length = reader.next(chunk)) {
        const auto records = static_cast<std::int64_t>((length + kRecordSize - 1) / kRecordSize);
        const std::int64_t end = std::min(index + records, kEntryCount);
        const std::uint8_t* record = chunk.data();
        for (; index < end; ++index, record += kRecordSize) {
            table_[index] =
                static_cast<std::uint32_t>(record[1]) << 16 | static_cast<std::uint32_t>(record[2]) << 8 | record[3];
        }
    }
    loadedEntryCount_ = index;
    return kLoaded;
}

Image Peliko3DLut::processLut(const Image& image) const {
    return lookUpImage(image, [table = table_.get()](std::uint32_t colour) { return table[colour]; });
}

void Peliko3DLut::mapRows(std::uint8_t* pixels, int width, qsizetype bytesPerRow, int firstRow, int endRow) const {
    lookUpRows(pixels, width, bytesPerRow, firstRow, endRow,
               [table = table_.get()](std::uint32_t colour) { return table[colour]; });
}

} // namespace peliko
