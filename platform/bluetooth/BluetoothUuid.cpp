#include "BluetoothUuid.h"

namespace peliko {
namespace {

std::optional<std::uint8_t> hexDigit(char c) {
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

// Reads pairs of hexadecimal digits into `out`, skipping the dashes of the canonical form.
bool readHex(std::string_view text, std::uint8_t* out) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '-') {
            ++i;
            continue;
        }
        const auto high = hexDigit(text[i]);
        const auto low = i + 1 < text.size() ? hexDigit(text[i + 1]) : std::nullopt;
        if (!high || !low) {
            return false;
        }
        out[written++] = static_cast<std::uint8_t>(*high << 4 | *low);
        i += 2;
    }
    return true;
}

constexpr std::size_t kDashes[] = {8, 13, 18, 23};

} // namespace

std::optional<BluetoothUuid> BluetoothUuid::parse(std::string_view text) {
    if (text.size() == 4) {
        std::uint8_t value[2];
        if (!readHex(text, value)) {
            return std::nullopt;
        }
        return fromShort(static_cast<std::uint16_t>(value[0] << 8 | value[1]));
    }
    if (text.size() != 36) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dashPlace = i == kDashes[0] || i == kDashes[1] || i == kDashes[2] || i == kDashes[3];
        if ((text[i] == '-') != dashPlace) {
            return std::nullopt;
        }
    }
    Bytes bytes{};
    if (!readHex(text, bytes.data())) {
        return std::nullopt;
    }
    return BluetoothUuid(bytes);
}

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
        if (i != 2 && i != 3 && bytes_[i] != kBase[i]) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint16_t>(bytes_[2] << 8 | bytes_[3]);
}

std::string BluetoothUuid::toShortestString() const {
    const std::string canonical = toString();
    return shortValue() ? canonical.substr(4, 4) : canonical;
}

} // namespace peliko
