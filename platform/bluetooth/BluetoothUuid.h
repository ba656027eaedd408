#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace peliko {

// A Bluetooth attribute or peripheral UUID. A 16-bit UUID is kept in its
// 128-bit form on the Bluetooth base UUID, so both forms compare equal.
class BluetoothUuid {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    constexpr BluetoothUuid() = default;
    constexpr explicit BluetoothUuid(const Bytes& bytes) : bytes_(bytes) {}

    // The 16-bit UUID expanded on 0000xxxx-0000-1000-8000-00805F9B34FB.
    static constexpr BluetoothUuid fromShort(std::uint16_t value) {
        Bytes bytes = kBase;
        bytes[2] = static_cast<std::uint8_t>(value >> 8);
        bytes[3] = static_cast<std::uint8_t>(value & 0xFF);
        return BluetoothUuid(bytes);
    }

    // Four hexadecimal digits, or the canonical 36-character form; either case.
    static std::optional<BluetoothUuid> parse(std::string_view text);

    // The canonical 36-character form in upper case.
    std::string toString() const;
    // Four hexadecimal digits for a UUID on the base, the canonical form otherwise.
    std::string toShortestString() const;
    std::optional<std::uint16_t> shortValue() const;

    const Bytes& bytes() const { return bytes_; }

    constexpr bool operator==(const BluetoothUuid& other) const = default;

private:
    static constexpr Bytes kBase{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                 0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB};

    Bytes bytes_{};
};

} // namespace peliko
