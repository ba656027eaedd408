#pragma once

#include <QString>

namespace peliko {

// The interface texts. Each is looked up in the localisation table at its
// first use and keeps that text for the rest of the process, whatever
// happens to the language afterwards. Members and keys: core/Strings.def.
class Strings {
public:
    Strings() = delete;

#define PELIKO_STRING(member, key) static const QString& member();
#include "core/Strings.def"
#undef PELIKO_STRING
};

} // namespace peliko
