#include "MappedLutFile.h"

#include "LutRows.h"

#include <QFile>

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

} // namespace

std::optional<MappedLutFile> MappedLutFile::map(const QString& filePath) {
    const ReadOnlyFile file(filePath);
    struct stat status {};
    if (file.descriptor() < 0 || fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size < kTableBytes) {
        return std::nullopt;
    }
    // Populated: one call into the kernel instead of a page fault for each
    // page the look-up touches first.
    void* records = mmap(nullptr, kTableBytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.descriptor(), 0);
    if (records == MAP_FAILED) {
        return std::nullopt;
    }
    return MappedLutFile(static_cast<const std::uint8_t*>(records));
}

void MappedLutFile::Unmapper::operator()(const std::uint8_t* records) const {
    munmap(const_cast<std::uint8_t*>(records), kTableBytes);
}

Image MappedLutFile::processLut(const Image& image) const {
    return lookUpImage(image, [records = records_.get()](std::uint32_t colour) {
        const std::uint8_t* record = records + static_cast<std::size_t>(colour) * kRecordSize;
        return static_cast<std::uint32_t>(record[1]) << 16 | static_cast<std::uint32_t>(record[2]) << 8 | record[3];
    });
}

} // namespace peliko
