/*
 * Walks the bytes one code point at a time, decoding each only to validate it, and copies the
 * input unchanged if all pass; empty input gives an empty string.
 */
#include "Utf8.h"

namespace peliko {
namespace {

struct LeadByte {
    std::size_t length;
    std::uint32_t bits;
    // Catches overlong forms: C0 80 decodes to 0, below the 0x80 where two-byte forms begin.
    std::uint32_t smallest;
};

// Continuation bytes (0x80 to 0xBF) and 0xF8 upward match no pattern and give nullopt.
std::optional<LeadByte> leadByte(std::uint8_t byte) {
    if ((byte & 0xE0) == 0xC0) {
        return LeadByte{2, byte & 0x1Fu, 0x80};
    }
    if ((byte & 0xF0) == 0xE0) {
        return LeadByte{3, byte & 0x0Fu, 0x800};
    }
    if ((byte & 0xF8) == 0xF0) {
        return LeadByte{4, byte & 0x07u, 0x10000};
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> utf8Text(ByteView bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] < 0x80) {
            ++i;
            continue;
        }
        const auto lead = leadByte(bytes[i]);
        // The length check must precede the loop, which reads up to bytes[i + length - 1].
        if (!lead || bytes.size() - i < lead->length) {
            return std::nullopt;
        }
        std::uint32_t codePoint = lead->bits;
        for (std::size_t k = 1; k < lead->length; ++k) {
            const std::uint8_t continuation = bytes[i + k];
            if ((continuation & 0xC0) != 0x80) {
                return std::nullopt;
            }
            // Six bits per byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            codePoint = codePoint << 6 | (continuation & 0x3Fu);
        }
        if (codePoint < lead->smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return std::nullopt;
        }
        i += lead->length;
    }
    return std::string(bytes.begin(), bytes.end());
}

} // namespace peliko
