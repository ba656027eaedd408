#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace peliko {

// A Bluetooth attribute or peripheral UUID. A 16-bit UUID stands for its
// 128-bit form on the Bluetooth base UUID 0000xxxx-0000-1000-8000-00805F9B34FB,
// so the two forms compare equal; texts are read without regard to case.
class BluetoothUuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr BluetoothUuid() = default;
    constexpr explicit BluetoothUuid(const Bytes& bytes) : bytes_(bytes) {}

    static constexpr BluetoothUuid fromShort(std::uint16_t value) {
        Bytes bytes = kBase;
        bytes[2] = static_cast<std::uint8_t>(value >> 8);
        bytes[3] = static_cast<std::uint8_t>(value & 0xFF);
        return BluetoothUuid(bytes);
    }

    // "FFE9", "0xFFE9" or "0000E0FF-3C17-D293-8E48-14FE2E4DA212", in any case;
    // nothing for any other text.
    static constexpr std::optional<BluetoothUuid> parse(std::string_view text);

    constexpr const Bytes& bytes() const { return bytes_; }

    // The canonical 36-character form in upper case.
    std::string toString() const;
    // Four hexadecimal digits for a UUID on the base, the canonical form otherwise.
    std::string toShortestString() const;
    std::optional<std::uint16_t> shortValue() const;

    constexpr bool operator==(const BluetoothUuid& other) const = default;

private:
    static constexpr Bytes kBase{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                 0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};

    static constexpr std::optional<std::uint8_t> hexDigit(char c) {
        if (c >= '0' && c <= '9') {
            return static_cast<std::uint8_t>(c - '0');
        }
        if (c >= 'a' && c <= 'f') {
            return static_cast<std::uint8_t>(c - 'a' + 10);
        }
        if (c >= 'A' && c <= 'F') {
            return static_cast<std::uint8_t>(c - 'A' + 10);
        }
        return std::nullopt;
    }

    // Exactly 2 N hexadecimal digits, read as N bytes.
    template <std::size_t N>
    static constexpr std::optional<std::array<std::uint8_t, N>> hexBytes(std::string_view digits) {
        if (digits.size() != 2 * N) {
            return std::nullopt;
        }
        std::array<std::uint8_t, N> bytes{};
        for (std::size_t i = 0; i < N; ++i) {
            const auto high = hexDigit(digits[2 * i]);
            const auto low = hexDigit(digits[2 * i + 1]);
            if (!high || !low) {
                return std::nullopt;
            }
            bytes[i] = static_cast<std::uint8_t>(*high << 4 | *low);
        }
        return bytes;
    }

    Bytes bytes_{};
};

constexpr std::optional<BluetoothUuid> BluetoothUuid::parse(std::string_view text) {
    if (text.size() == 6 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    if (text.size() == 4) {
        const auto bytes = hexBytes<2>(text);
        if (!bytes) {
            return std::nullopt;
        }
        return fromShort(static_cast<std::uint16_t>((*bytes)[0] << 8 | (*bytes)[1]));
    }
    constexpr std::size_t kHyphens[] = {8, 13, 18, 23};
    if (text.size() != 36) {
        return std::nullopt;
    }
    char digits[32]{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphenPlace = i == kHyphens[0] || i == kHyphens[1] || i == kHyphens[2] || i == kHyphens[3];
        if (hyphenPlace != (text[i] == '-')) {
            return std::nullopt;
        }
        if (!hyphenPlace) {
            digits[count++] = text[i];
        }
    }
    const auto bytes = hexBytes<16>(std::string_view(digits, 32));
    if (!bytes) {
        return std::nullopt;
    }
    return BluetoothUuid(*bytes);
}

} // namespace peliko
