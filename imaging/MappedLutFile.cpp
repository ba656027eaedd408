#include "MappedLutFile.h"

#include "RowParallel.h"

#include "core/RequestError.h"

#include <QFile>

#include <algorithm>
#include <bit>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace peliko {
namespace {

// Closes the descriptor once the mapping no longer needs it.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path)
        : descriptor_(open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadOnlyFile() {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_;
};

// The table is looked up in four slices of 16 MiB, one for each range of 64
// red values (the top two bits of red), so that only one slice at a time is
// resident.
constexpr int kSliceCount = 4;
constexpr int kRedShift = 6;
constexpr std::size_t kSliceBytes = MappedLutFile::kTableBytes / kSliceCount;

// A pass over a row takes its pixels in groups of up to 64.
constexpr int kGroupSize = 64;

// One bit for each of the `count` pixels from `colour` on, set where the red
// lies in `slice`. Found without a branch for each pixel: where a slice's
// reds end inside a run of pixels, a branch would be mispredicted again and
// again, and four passes would pay for it four times.
std::uint64_t pixelsInSlice(const std::uint8_t* colour, int count, int slice) {
    std::uint64_t found = 0;
    for (int pixel = 0; pixel < count; ++pixel) {
        found |= static_cast<std::uint64_t>(colour[pixel * 4] >> kRedShift == slice) << pixel;
    }
    return found;
}

} // namespace

std::optional<MappedLutFile> MappedLutFile::map(const QString& filePath) {
    const ReadOnlyFile file(filePath);
    struct stat status {};
    if (file.descriptor() < 0 || fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < kTableBytes) {
        return std::nullopt;
    }
    // Not populated: the look-up brings in one slice at a time.
    void* records = mmap(nullptr, kTableBytes, PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
    if (records == MAP_FAILED) {
        return std::nullopt;
    }
    return MappedLutFile(static_cast<const std::uint8_t*>(records));
}

void MappedLutFile::Unmapper::operator()(const std::uint8_t* records) const {
    munmap(const_cast<std::uint8_t*>(records), kTableBytes);
}

// The image is passed over once for each slice of the table, each time
// looking up the pixels whose red falls in that slice, in image order, where
// neighbours read nearby records: a slice's pages are
// loaded with one call into the kernel and dropped from the process once its
// pixels are done. The file's pages stay in the system's cache, but the
// print's resident memory grows by one slice instead of the whole 64 MiB.
// Advice the kernel refuses costs only time or memory, never a wrong colour.
Image MappedLutFile::processLut(const Image& image) const {
    if (image.isNull()) {
        throw RequestError::Descrption("Invalid image");
    }
    Image result = image;
    // The colours are read from the image and written to the result, so that
    // a colour looked up into a later slice's reds is not looked up again.
    const std::uint8_t* const source = image.constBits();
    std::uint8_t* const target = result.bits();
    const int width = image.width();
    const qsizetype bytesPerRow = image.bytesPerRow();
    const std::uint8_t* const records = records_.get();
    for (int slice = 0; slice < kSliceCount; ++slice) {
        auto* const pages = const_cast<std::uint8_t*>(records) + slice * kSliceBytes;
        madvise(pages, kSliceBytes, MADV_POPULATE_READ);
        forEachRowBand(image.height(), [&](int firstRow, int endRow) {
            for (int row = firstRow; row < endRow; ++row) {
                const std::uint8_t* const colours = source + row * bytesPerRow;
                std::uint8_t* const pixels = target + row * bytesPerRow;
                for (int column = 0; column < width; column += kGroupSize) {
                    const int count = std::min(kGroupSize, width - column);
                    for (auto found = pixelsInSlice(colours + column * 4, count, slice); found != 0;
                         found &= found - 1) {
                        const int offset = (column + std::countr_zero(found)) * 4;
                        const std::uint8_t* const colour = colours + offset;
                        const auto index = static_cast<std::size_t>(colour[0] << 16 | colour[1] << 8 | colour[2]);
                        const std::uint8_t* const record = records + index * kRecordSize;
                        std::uint8_t* const pixel = pixels + offset;
                        pixel[0] = record[1];
                        pixel[1] = record[2];
                        pixel[2] = record[3];
                    }
                }
            }
        });
        madvise(pages, kSliceBytes, MADV_DONTNEED);
    }
    return result;
}

} // namespace peliko
