#include "ReplyScript.h"

#include <algorithm>

namespace peliko::fuzz {
namespace {

// The moves of the script, one byte each, taken modulo their count.
enum class Move : std::uint8_t {
    // The reply goes out as the printer made it.
    asItIs,
    // The next bytes of the input go out in its place (one length byte first).
    replaced,
    // One byte of the reply is changed (position, then the bits to flip).
    damaged,
    // The next bytes of the input go out first, then the reply.
    strayBefore,
    // Nothing goes out: the printer stays silent for this reply.
    silent,
    // The reply goes out in two notifications, cut where the next byte says.
    split,
    count,
};

} // namespace

std::uint8_t ReplyScript::nextByte() { return position_ < size_ ? data_[position_++] : 0; }

Bytes ReplyScript::nextBytes(std::size_t count) {
    const std::size_t available = std::min(count, size_ - std::min(position_, size_));
    Bytes bytes(data_ + position_, data_ + position_ + available);
    position_ += available;
    return bytes;
}

std::vector<Bytes> ReplyScript::notificationsFor(const Bytes& reply) {
    if (position_ >= size_) {
        return {reply};
    }
    switch (static_cast<Move>(nextByte() % static_cast<std::uint8_t>(Move::count))) {
    case Move::asItIs:
    case Move::count:
        break;
    case Move::replaced:
        return {nextBytes(nextByte())};
    case Move::damaged: {
        Bytes damaged = reply;
        const std::size_t at = nextByte();
        const std::uint8_t flip = nextByte();
        if (!damaged.empty()) {
            damaged[at % damaged.size()] ^= flip;
        }
        return {damaged};
    }
    case Move::strayBefore: {
        Bytes stray = nextBytes(nextByte());
        return {stray, reply};
    }
    case Move::silent:
        return {};
    case Move::split: {
        const std::size_t cut = reply.empty() ? 0 : nextByte() % reply.size();
        return {Bytes(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(cut)),
                Bytes(reply.begin() + static_cast<std::ptrdiff_t>(cut), reply.end())};
    }
    }
    return {reply};
}

} // namespace peliko::fuzz
