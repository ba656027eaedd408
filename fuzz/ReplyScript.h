#pragma once

#include "protocol/Bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace peliko::fuzz {

// What the printer's replies turn into, one reply at a time: the fuzz input
// read as a list of moves, each applied to the next notification the
// printer sends. Once the input runs out, every reply goes out as it is.
class ReplyScript {
public:
    ReplyScript(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The notifications that stand for the printer's `reply`.
    std::vector<Bytes> notificationsFor(const Bytes& reply);

private:
    std::uint8_t nextByte();
    Bytes nextBytes(std::size_t count);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace peliko::fuzz
