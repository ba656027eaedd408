/*
 * Looks up service codes by their mode and type bytes in a table expanded from the shared code
 * list, giving either the full code with its frame lengths or its name.
 */
#include "SID.h"

#include <array>

namespace peliko {
namespace {

struct NamedCode {
    SID sid;
    std::string_view name;
};

constexpr std::array kTable{
#define PELIKO_SERVICE_CODE(name, mode, type, request, response) NamedCode{SID::name, #name},
#include "protocol/ServiceCodes.def"
#undef PELIKO_SERVICE_CODE
};

const NamedCode* find(std::uint8_t mode, std::uint8_t type) {
    // The first matching row wins if two share a byte pair.
    for (const NamedCode& row : kTable) {
        if (row.sid.modeMode == mode && row.sid.typeCode == type) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

SID SID::parse(std::uint8_t modeCode, std::uint8_t typeCode) {
    const NamedCode* row = find(modeCode, typeCode);
    return row ? row->sid : UNKNOWN;
}

std::string_view SID::stringValue() const {
    const NamedCode* row = find(modeMode, typeCode);
    return row ? row->name : "UNKNOWN";
}

SUPPORT_FUNCTION_INFO_TYPE SUPPORT_FUNCTION_INFO_TYPE::parse(std::uint8_t data) {
    static constexpr std::array<std::uint16_t, 6> kReplyLengths{19, 13, 13, 17, 17, 14};
    if (data >= kReplyLengths.size()) {
        // Type 0 also has data 0 but a length of 19, so only responseLength tells this record from
        // it.
        return {0, 0};
    }
    return {data, kReplyLengths[data]};
}

} // namespace peliko
