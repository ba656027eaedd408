/*
 * Takes a snapshot of a file's identity, size and times with one stat call, so that two snapshots
 * can be compared field by field.
 */
#include "TableFileStamp.h"

#include <sys/stat.h>

namespace peliko {
namespace {

std::int64_t nanoseconds(const timespec& time) {
    // 1 second and 500,000,000 nanoseconds become 1,500,000,000.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(time.tv_nsec);
}

} // namespace

std::optional<TableFileStamp> TableFileStamp::of(const QString& path) {
    struct stat status {};
    // stat follows symbolic links, so the stamp describes the file a link points to, while the
    // path is kept as given.
    if (stat(path.toLocal8Bit().constData(), &status) != 0) {
        return std::nullopt;
    }
    return TableFileStamp{
        .path = path,
        .device = static_cast<std::uint64_t>(status.st_dev),
        .inode = static_cast<std::uint64_t>(status.st_ino),
        .size = static_cast<std::int64_t>(status.st_size),
        .modifiedNs = nanoseconds(status.st_mtim),
        .changedNs = nanoseconds(status.st_ctim),
    };
}

} // namespace peliko
