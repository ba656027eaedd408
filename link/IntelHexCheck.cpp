/*
 * Reads a firmware file line by line and stops at the first record that breaks a rule, so that a
 * damaged file is refused before its image is built. findIntelHexFault splits the text and feeds
 * the non-blank lines to a StrictReading, which carries the upper address, the expected next
 * address and the byte total from record to record. Because of that carried state, records must be
 * fed in file order, with a fresh reading for each file. validateIntelHex turns a fault into a log
 * line and an exception, or hands the same bytes to FirmwareImage::read.
 */
#include "IntelHexCheck.h"

#include "core/Log.h"
#include "core/RequestError.h"
#include "link/HexDigit.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace peliko {
namespace {

using Kind = IntelHexFault::Kind;

enum class RecordType : std::uint8_t {
    data = 0x00,
    endOfFile = 0x01,
    extendedSegmentAddress = 0x02,
    startSegmentAddress = 0x03,
    extendedLinearAddress = 0x04,
    startLinearAddress = 0x05,
};

// Count, address (two bytes), type and checksum around the data bytes.
constexpr std::size_t kRecordOverhead = 5;
// One past the highest 32-bit address, held in 64 bits so that an end address can be compared with
// it without wrapping.
constexpr std::uint64_t kAddressSpace = std::uint64_t{1} << 32;

// The bytes of a record line, nothing when it is not ":" followed by whole
// hexadecimal bytes.
std::optional<Bytes> recordBytes(std::string_view line) {
    // A colon plus two digits per byte makes an odd length: ":00000001FF" has 11 characters and
    // gives 5 bytes.
    if (line.empty() || line.front() != ':' || line.size() % 2 == 0) {
        return std::nullopt;
    }
    Bytes bytes;
    bytes.reserve(line.size() / 2);
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
        const auto high = hexDigit(line[i]);
        const auto low = hexDigit(line[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
    }
    return bytes;
}

class StrictReading {
public:
    std::optional<Kind> readRecord(std::string_view line) {
        const auto bytes = recordBytes(line);
        // The minimum size is tested before the count is read, so an empty record is not indexed.
        // A count of 16 needs exactly 21 bytes.
        if (!bytes || bytes->size() < kRecordOverhead || bytes->size() != kRecordOverhead + (*bytes)[0]) {
            return Kind::malformedLine;
        }
        // The checksum byte brings the record's 8-bit sum to 0: 00, 00, 00, 01 and FF add up to
        // 0x100, which wraps to 0.
        std::uint8_t sum = 0;
        for (const std::uint8_t byte : *bytes) {
            sum = static_cast<std::uint8_t>(sum + byte);
        }
        if (sum != 0) {
            return Kind::badChecksum;
        }
        const std::uint8_t count = (*bytes)[0];
        switch (static_cast<RecordType>((*bytes)[3])) {
        case RecordType::data:
            return readData(extendedAddress_ + getUInt16(*bytes, 1), count);
        case RecordType::extendedLinearAddress:
            if (count != 2) {
                return Kind::malformedLine;
            }
            // Upper half of the address of the data records that follow, until the next such
            // record: 0x0800 gives the base 0x08000000.
            extendedAddress_ = std::uint64_t{getUInt16(*bytes, 4)} << 16;
            return std::nullopt;
        // An end-of-file record does not end the reading; lines after it are still held to the
        // same rules.
        case RecordType::endOfFile:
        case RecordType::startSegmentAddress:
        case RecordType::startLinearAddress:
            return std::nullopt;
        case RecordType::extendedSegmentAddress:
        default:
            return Kind::unsupportedRecord;
        }
    }

    bool hasData() const { return size_ > 0; }

private:
    std::optional<Kind> readData(std::uint64_t address, std::uint8_t count) {
        // The first data record may start anywhere and fixes where the next must begin. A gap
        // would go unnoticed later, because the image reading appends bytes without looking at
        // their addresses.
        if (next_ && address != *next_) {
            return Kind::notContiguous;
        }
        // Data may end exactly at the top of the address space, but not beyond it.
        if (address + count > kAddressSpace) {
            return Kind::notContiguous;
        }
        next_ = address + count;
        // A record with count 0 is accepted but adds nothing here, so a file of such records alone
        // still counts as having no data.
        size_ += count;
        return std::nullopt;
    }

    std::uint64_t extendedAddress_ = 0;
    std::optional<std::uint64_t> next_;
    std::uint64_t size_ = 0;
};

} // namespace

std::optional<IntelHexFault> findIntelHexFault(ByteView hexData) {
    const std::string_view text(reinterpret_cast<const char*>(hexData.data()), hexData.size());
    StrictReading reading;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // Blank lines are counted too, so the reported number matches the line in the file.
        ++lineNumber;
        // The last line may lack its newline: the failed search is then cut to the text's end, and
        // start lands past it, which ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        if (const auto kind = reading.readRecord(line)) {
            return IntelHexFault{*kind, lineNumber};
        }
    }
    if (!reading.hasData()) {
        return IntelHexFault{Kind::noData, 0};
    }
    return std::nullopt;
}

std::string description(const IntelHexFault& fault) {
    const std::string line = " in line " + std::to_string(fault.line);
    switch (fault.kind) {
    case Kind::malformedLine:
        return "malformed record" + line;
    case Kind::badChecksum:
        return "bad checksum" + line;
    case Kind::notContiguous:
        return "data not contiguous" + line;
    case Kind::unsupportedRecord:
        return "unsupported record" + line;
    case Kind::noData:
        return "no data";
    }
    return "unknown fault";
}

FirmwareImage validateIntelHex(ByteView hexData) {
    if (const auto fault = findIntelHexFault(hexData)) {
        Log::file("Invalid image: " + description(*fault));
        throw RequestError::Descrption("Invalid image");
    }
    // A file without faults is ASCII, so the reading always gives an image.
    return FirmwareImage::read(hexData).value();
}

} // namespace peliko
