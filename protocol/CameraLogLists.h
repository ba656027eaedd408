#pragma once

#include "protocol/Bytes.h"

#include <string>
#include <vector>

namespace peliko {

// The camera's date log: records of four bytes (year - 2000, month, day,
// hour), each read as "yyyyMMddHH"; trailing bytes of an incomplete record are
// ignored and values are not range-checked.
class DateLogInfo {
public:
    explicit DateLogInfo(ByteView data);
    DateLogInfo(const DateLogInfo&) = delete;
    DateLogInfo& operator=(const DateLogInfo&) = delete;

    // count records of the bytes 1, 1, 1, 1.
    static Bytes getTestValue(std::uint32_t count);

    // Each entry on a line of its own, numbered from 1.
    std::string toString() const;

    std::vector<std::string> dates;
};

// The camera's filter log: records of two bytes (A value, B value), each read
// as "AaaBbb"; a trailing odd byte is ignored.
class FilterLogInfo {
public:
    explicit FilterLogInfo(ByteView data);
    FilterLogInfo(const FilterLogInfo&) = delete;
    FilterLogInfo& operator=(const FilterLogInfo&) = delete;

    // count records of the bytes 1, 1.
    static Bytes getTestValue(std::uint32_t count);

    // Each entry on a line of its own, numbered from 1.
    std::string toString() const;

    std::vector<std::string> filters;
};

} // namespace peliko
