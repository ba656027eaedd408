#include "RadioLineBuffer.h"

namespace peliko::radio {

bool RadioLineBuffer::append(std::string_view bytes) {
    if (overflowed_) {
        return false;
    }
    for (const char c : bytes) {
        openLineLength_ = c == '\n' ? 0 : openLineLength_ + 1;
        if (openLineLength_ > maximumLineLength_) {
            overflowed_ = true;
            buffer_.clear();
            start_ = 0;
            return false;
        }
    }
    buffer_.append(bytes);
    return true;
}

std::optional<std::string> RadioLineBuffer::nextLine() {
    const std::size_t end = buffer_.find('\n', start_);
    if (end == std::string::npos) {
        // Handed-out lines are dropped only now, so a burst of short lines
        // costs one move of the rest instead of one per line.
        buffer_.erase(0, start_);
        start_ = 0;
        return std::nullopt;
    }
    std::string line = buffer_.substr(start_, end - start_);
    start_ = end + 1;
    return line;
}

void RadioLineBuffer::clear() {
    buffer_.clear();
    start_ = 0;
    openLineLength_ = 0;
    overflowed_ = false;
}

} // namespace peliko::radio
