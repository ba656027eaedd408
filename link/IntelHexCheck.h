#pragma once

#include "link/FirmwareImage.h"
#include "protocol/Bytes.h"

#include <cstddef>
#include <optional>
#include <string>

namespace peliko {

// Why a firmware file must not be sent, and the line (counted from 1) where
// that shows; line 0 for a file without data.
struct IntelHexFault {
    enum class Kind {
        // Not ":" and whole hexadecimal bytes, or fewer or more bytes than
        // the record's count says, or an extended address of another size.
        malformedLine,
        badChecksum,
        // A data record that does not start where the previous one ended,
        // or that runs past the 32-bit address space.
        notContiguous,
        // An extended segment address (its base would be ignored, moving the
        // data) or a type no firmware file has.
        unsupportedRecord,
        noData,
    };

    Kind kind;
    std::size_t line;

    bool operator==(const IntelHexFault&) const = default;
};

// The first fault of the file, read strictly: LF or CR LF line ends (blank
// lines allowed), every record's checksum verified, data records contiguous
// in full address. End-of-file and start-address records are checked and
// otherwise ignored, as the image reading ignores them.
std::optional<IntelHexFault> findIntelHexFault(ByteView hexData);

std::string description(const IntelHexFault& fault);

// The firmware image to send: the file's reading once the strict check has
// found no fault. A fault is written to the communication log and thrown as
// "Invalid image" (RequestError).
FirmwareImage validateIntelHex(ByteView hexData);

} // namespace peliko
