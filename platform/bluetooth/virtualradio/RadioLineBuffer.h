#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace peliko::radio {

// Cuts the bytes of a radio connection into lines. A line longer than the
// limit is a protocol error: the buffer then refuses everything until cleared,
// and the connection has to be closed.
class RadioLineBuffer {
public:
    static constexpr std::size_t kMaximumLineLength = 1024 * 1024;

    explicit RadioLineBuffer(std::size_t maximumLineLength = kMaximumLineLength)
        : maximumLineLength_(maximumLineLength) {}

    // Takes received bytes; false once a line has grown past the limit.
    bool append(std::string_view bytes);
    // The next whole line without its line break, if one has arrived.
    std::optional<std::string> nextLine();

    bool hasOverflowed() const { return overflowed_; }
    void clear();

private:
    std::size_t maximumLineLength_;
    std::string buffer_;
    // Where the first line not yet handed out begins.
    std::size_t start_ = 0;
    // Bytes after the last line break seen, for the length check.
    std::size_t openLineLength_ = 0;
    bool overflowed_ = false;
};

} // namespace peliko::radio
