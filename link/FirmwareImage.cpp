/*
 * Reads Intel HEX text into one run of bytes and the address of its first data record. The text
 * must be UTF-8; it is cut into lines, and parseLines goes through them in file order, carrying
 * the upper half of the address from one record to the next. A line that cannot be read as a
 * record is skipped and does not fail the whole file.
 */
#include "FirmwareImage.h"

#include "link/HexDigit.h"
#include "protocol/Utf8.h"

#include <array>

namespace peliko {
namespace {

constexpr std::uint8_t kDataRecord = 0x00;
constexpr std::uint8_t kExtendedLinearAddressRecord = 0x04;

// Field positions of a record line, in characters.
constexpr std::size_t kCountAt = 1;
constexpr std::size_t kAddressAt = 3;
constexpr std::size_t kTypeAt = 7;
// In ":020000040800F2" the count is 02, the address 0000, the type 04, and the data 0800 starts
// here.
constexpr std::size_t kDataAt = 9;

// Every newline character of the text (CR LF counts once, as the pair is
// removed as a whole): the ASCII ones and NEL, LINE SEPARATOR and PARAGRAPH
// SEPARATOR in UTF-8.
constexpr std::array<std::string_view, 8> kNewlines = {
    "\r\n", "\n", "\v", "\f", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9",
};

bool isWhitespace(char character) { return character == ' ' || (character >= '\t' && character <= '\r'); }

// The field of `length` characters at `from` as an unsigned number; nothing
// when the line ends before it or a character is no hexadecimal digit (a sign
// included).
std::optional<std::uint32_t> hexField(std::string_view line, std::size_t from, std::size_t length) {
    // Without this test substr would cut the field short, and its remaining digits would pass as a
    // smaller number.
    if (line.size() < from + length) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char character : line.substr(from, length)) {
        const auto digit = hexDigit(character);
        if (!digit) {
            return std::nullopt;
        }
        // Each digit adds four bits: "1A" gives 1, then 1 * 16 + 10 = 26. Up to eight digits fit.
        value = value << 4 | *digit;
    }
    return value;
}

// One pair as a text scanner reads it: blanks skipped, then the leading digits.
std::uint8_t scanPair(std::string_view pair) {
    // The caller has removed the spaces, but a tab can still stand here: a tab and "A" give 10.
    std::size_t i = 0;
    while (i < pair.size() && isWhitespace(pair[i])) {
        ++i;
    }
    unsigned value = 0;
    for (; i < pair.size(); ++i) {
        const auto digit = hexDigit(pair[i]);
        if (!digit) {
            break;
        }
        value = value << 4 | *digit;
    }
    return static_cast<std::uint8_t>(value);
}

bool isTrimmed(char character) { return character == '<' || character == '>' || character == ' '; }

} // namespace

// Accepts digits in angle brackets and in groups: "<0a1b 2c>" gives the bytes 0A, 1B and 2C. Text
// with nothing left after trimming gives an empty result, not a failure.
std::optional<Bytes> dataFromHexString(std::string_view substring) {
    while (!substring.empty() && isTrimmed(substring.front())) {
        substring.remove_prefix(1);
    }
    while (!substring.empty() && isTrimmed(substring.back())) {
        substring.remove_suffix(1);
    }
    std::string digits;
    for (const char character : substring) {
        // The cast matters where char is signed, since such a character would then be negative and
        // pass the test.
        if (static_cast<unsigned char>(character) >= 0x80) {
            return std::nullopt;
        }
        if (character != ' ') {
            digits.push_back(character);
        }
    }
    // Spaces are already gone, so this counts only the characters that form pairs.
    if (digits.size() % 2 != 0) {
        return std::nullopt;
    }
    Bytes bytes;
    bytes.reserve(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        bytes.push_back(scanPair(std::string_view(digits).substr(i, 2)));
    }
    return bytes;
}

std::optional<FirmwareImage> FirmwareImage::read(ByteView hexData) {
    const auto text = utf8Text(hexData);
    if (!text) {
        return std::nullopt;
    }
    FirmwareImage image;
    // The lines are views into the text, which therefore has to outlive the parsing. A text
    // without records still gives an image.
    image.parseLines(generateLines(*text));
    return image;
}

std::vector<std::string_view> FirmwareImage::generateLines(std::string_view string) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < string.size()) {
        std::size_t newlineLength = 0;
        for (const std::string_view newline : kNewlines) {
            if (string.substr(i, newline.size()) == newline) {
                newlineLength = newline.size();
                break;
            }
        }
        if (newlineLength == 0) {
            ++i;
            continue;
        }
        // Empty lines are dropped, and parseLines relies on that when it takes the front character
        // of each line.
        if (i > start) {
            lines.push_back(string.substr(start, i - start));
        }
        i += newlineLength;
        start = i;
    }
    // The last line may end without a newline.
    if (start < string.size()) {
        lines.push_back(string.substr(start));
    }
    return lines;
}

void FirmwareImage::parseLines(const std::vector<std::string_view>& lines) {
    std::uint32_t extendedAddress = 0;
    bool isFirstRecord = true;
    for (const std::string_view line : lines) {
        if (line.front() != ':') {
            continue;
        }
        const auto count = hexField(line, kCountAt, 2);
        const auto type = hexField(line, kTypeAt, 2);
        if (!count || !type) {
            continue;
        }
        if (*type == kDataRecord) {
            const auto address = hexField(line, kAddressAt, 4);
            // The count is in bytes and each byte takes two characters, so at most 2 * 255 = 510.
            const std::size_t dataLength = 2 * *count;
            if (!address || line.size() < kDataAt + dataLength) {
                continue;
            }
            const auto bytes = dataFromHexString(line.substr(kDataAt, dataLength));
            if (!bytes) {
                continue;
            }
            if (isFirstRecord) {
                // After an extended address of 0800, a first data record at 0100 gives 0x08000000
                // + 0x0100 = 0x08000100.
                addr = *address + extendedAddress;
            }
            data.insert(data.end(), bytes->begin(), bytes->end());
            // Set only once the bytes are accepted, so a skipped record does not fix the start
            // address; an accepted record with a count of 0 does.
            isFirstRecord = false;
        } else if (*type == kExtendedLinearAddressRecord) {
            const auto value = hexField(line, kDataAt, 4);
            if (value) {
                // Holds for the data records that follow, until the next record of this type.
                extendedAddress = *value << 16;
            }
        }
    }
}

} // namespace peliko
