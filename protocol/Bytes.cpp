/*
 * Reads and writes big-endian integers in byte sequences, copies ranges out of them and formats
 * them as hexadecimal text. The readers and range copies check their bounds first and return zero
 * or an empty result instead of failing.
 */
#include "Bytes.h"

namespace peliko {

std::uint8_t getUInt8(ByteView bytes, std::size_t index) { return index < bytes.size() ? bytes[index] : 0; }

std::uint16_t getUInt16(ByteView bytes, std::size_t index) {
    // The size is tested first because size() - 2 is unsigned and would wrap for a shorter view.
    // With 4 bytes the last valid index is 2.
    if (bytes.size() < 2 || index > bytes.size() - 2) {
        return 0;
    }
    return static_cast<std::uint16_t>(bytes[index] << 8 | bytes[index + 1]);
}

std::int16_t getInt16(ByteView bytes, std::size_t index) { return static_cast<std::int16_t>(getUInt16(bytes, index)); }

std::uint32_t getUInt32(ByteView bytes, std::size_t index) {
    if (bytes.size() < 4 || index > bytes.size() - 4) {
        return 0;
    }
    // Each byte is widened before its shift; as a promoted int, a high byte of 0x80 or more would
    // reach the sign bit.
    return std::uint32_t{bytes[index]} << 24 | std::uint32_t{bytes[index + 1]} << 16 |
           std::uint32_t{bytes[index + 2]} << 8 | std::uint32_t{bytes[index + 3]};
}

Bytes objects(ByteView bytes, std::size_t from, std::size_t to) {
    if (to < from || to >= bytes.size()) {
        return {};
    }
    // The end iterator is exclusive, hence the 1: from 1 to 3 copies three bytes.
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to) + 1);
}

Bytes bytesFrom(ByteView bytes, std::size_t from) {
    if (from >= bytes.size()) {
        return {};
    }
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
}

void appendUInt16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void appendUInt32(Bytes& bytes, std::uint32_t value) {
    appendUInt16(bytes, static_cast<std::uint16_t>(value >> 16));
    appendUInt16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
}

std::string hexBytes(ByteView bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += ' ';
        }
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace peliko
