#include "BluetoothUuid.h"

namespace peliko {

std::string BluetoothUuid::toString() const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < value_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += kDigits[value_[i] >> 4];
        text += kDigits[value_[i] & 0x0F];
    }
    return text;
}

} // namespace peliko
