/*
 * Turns the sixteen stored bytes into text, first byte first, and recognises UUIDs that lie on the
 * Bluetooth base.
 */
#include "BluetoothUuid.h"

namespace peliko {

std::string BluetoothUuid::toString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kDigits[bytes_[i] >> 4];
        text += kDigits[bytes_[i] & 0x0F];
    }
    return text;
}

std::optional<std::uint16_t> BluetoothUuid::shortValue() const {
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        // Bytes 2 and 3 carry the short value, so they alone may differ from the base.
        if (i != 2 && i != 3 && bytes_[i] != kBase[i]) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(bytes_[2] << 8 | bytes_[3]);
}

std::string BluetoothUuid::toShortestString() const {
    const std::string canonical = toString();
    // For FFE9 the canonical text begins 0000FFE9, so four characters from index 4 give FFE9.
    return shortValue() ? canonical.substr(4, 4) : canonical;
}

} // namespace peliko
