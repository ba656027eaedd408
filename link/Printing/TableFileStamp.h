#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace peliko {

// Which file a path names and how it was last written: a table file replaced
// or rewritten under the same path gets another stamp.
struct TableFileStamp {
    QString path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const TableFileStamp&) const = default;

    // Nothing when there is no file at the path.
    static std::optional<TableFileStamp> of(const QString& path);
};

} // namespace peliko
