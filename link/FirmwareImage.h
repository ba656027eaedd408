#pragma once

#include "protocol/Bytes.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace peliko {

// A printer firmware file in the Intel HEX text format, read the lenient way
// the update has always read it: the data records' bytes appended in file
// order from the first one's full address on. Checksums, later record
// addresses and other record types are not looked at, and unreadable records
// are skipped, so a damaged file still gives an image; the update refuses
// such files beforehand (IntelHexCheck.h).
class FirmwareImage {
public:
    // Nothing when the bytes are no UTF-8 text; otherwise an image, possibly
    // without data.
    static std::optional<FirmwareImage> read(ByteView hexData);

    // Declared length; nothing sets it.
    int len = 0;
    // The full address (extended linear address plus record address) of the first data record.
    std::uint32_t addr = 0;
    Bytes data;

private:
    FirmwareImage() = default;

    // Split at every newline character; a CR LF pair gives one break; empty pieces dropped.
    static std::vector<std::string_view> generateLines(std::string_view string);
    void parseLines(const std::vector<std::string_view>& lines);
};

// The bytes written as hexadecimal pairs in the text, after "<", ">" and
// blanks are taken off the ends and the remaining blanks removed. A pair reads
// its leading hexadecimal digits, 0 when it has none. Nothing when an odd
// character is left over or the text is not ASCII: a firmware file is ASCII,
// and a record that does not fill whole bytes is skipped.
std::optional<Bytes> dataFromHexString(std::string_view substring);

} // namespace peliko
