/*
 * Builds Intel HEX text: record() frames a type, address and data as one checksummed line,
 * dataRecord() and extendedLinearAddress() pick the type, hexFile() joins lines into a file, and
 * bytesOf() shows that text as bytes.
 */
#pragma once

#include "protocol/Bytes.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace peliko {

// One Intel HEX record line, without line end, with its checksum.
inline std::string record(std::uint8_t type, std::uint16_t address, const Bytes& data) {
    // The count field is one byte, so a record can describe at most 255 data bytes.
    Bytes bytes{static_cast<std::uint8_t>(data.size())};
    appendUInt16(bytes, address);
    bytes.push_back(type);
    bytes.insert(bytes.end(), data.begin(), data.end());
    std::uint8_t sum = 0;
    for (const auto byte : bytes) {
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    // The two's complement makes the bytes of a record sum to 0 modulo 256: 00 00 00 01 sums to 1,
    // which gives the FF of kEndOfFile.
    bytes.push_back(static_cast<std::uint8_t>(-sum));
    std::string line = ":";
    for (const char digit : hexBytes(bytes)) {
        if (digit != ' ') {
            line.push_back(digit);
        }
    }
    return line;
}

inline std::string dataRecord(std::uint16_t address, const Bytes& data) { return record(0x00, address, data); }
inline std::string extendedLinearAddress(std::uint16_t upper) {
    // The upper half of the address goes high byte first: 0x0801 becomes the data bytes 08 01.
    return record(0x04, 0, Bytes{static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper)});
}
inline const std::string kEndOfFile = ":00000001FF";

// The lines, each followed by the line end.
inline std::string hexFile(std::initializer_list<std::string> lines, std::string_view lineEnd = "\n") {
    std::string file;
    for (const std::string& line : lines) {
        file += line;
        file += lineEnd;
    }
    return file;
}

// The view borrows the memory of the text, so the string behind it must outlive the view.
inline ByteView bytesOf(std::string_view text) {
    return ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

} // namespace peliko
