#include "Peliko3DLut.h"

#include "RowParallel.h"

#include "core/RequestError.h"
#include "core/Resources.h"

#include <QFile>

#include <array>

namespace peliko {
namespace {

constexpr qint64 kChunkSize = 1024;
constexpr int kRecordSize = 4;

} // namespace

Peliko3DLut& Peliko3DLut::shared() {
    static Peliko3DLut instance;
    return instance;
}

Peliko3DLut::Peliko3DLut() : table_(std::make_unique<std::uint32_t[]>(kEntryCount)) {}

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
    if (!file.open(QIODevice::ReadOnly)) {
        return kCannotOpen;
    }
    // Zeroed, so that a short last chunk of the first read takes zeros where
    // the file ends; in later chunks it takes what the previous one left.
    std::array<std::uint8_t, kChunkSize> chunk{};
    std::int64_t index = 0;
    for (qint64 length = file.read(reinterpret_cast<char*>(chunk.data()), kChunkSize);
         length > 1 && index < kEntryCount;
         length = file.read(reinterpret_cast<char*>(chunk.data()), kChunkSize)) {
        for (qint64 offset = 0; offset < length && index < kEntryCount; offset += kRecordSize) {
            table_[index++] = static_cast<std::uint32_t>(chunk[offset + 1]) << 16 |
                              static_cast<std::uint32_t>(chunk[offset + 2]) << 8 | chunk[offset + 3];
        }
    }
    loadedEntryCount_ = index;
    return kLoaded;
}

Image Peliko3DLut::processLut(const Image& image) const {
    if (image.isNull()) {
        throw RequestError::Descrption("Invalid image");
    }
    Image result = image;
    std::uint8_t* const pixels = result.bits();
    const int width = result.width();
    const qsizetype bytesPerRow = result.bytesPerRow();
    const std::uint32_t* const table = table_.get();
    forEachRowBand(result.height(), [=](int firstRow, int endRow) {
        for (int row = firstRow; row < endRow; ++row) {
            std::uint8_t* pixel = pixels + row * bytesPerRow;
            for (int column = 0; column < width; ++column, pixel += 4) {
                const std::uint32_t mapped = table[pixel[0] << 16 | pixel[1] << 8 | pixel[2]];
                pixel[0] = static_cast<std::uint8_t>(mapped >> 16);
                pixel[1] = static_cast<std::uint8_t>(mapped >> 8);
                pixel[2] = static_cast<std::uint8_t>(mapped);
            }
        }
    });
    return result;
}

} // namespace peliko
