#pragma once

#include <cstdint>
#include <string_view>

namespace peliko {

// The kind of a device task, named in every task event of the printer service.
enum class PelikoTask : std::uint8_t {
#define PELIKO_TASK(name, text) name,
#include "protocol/PelikoTasks.def"
#undef PELIKO_TASK
};

std::string_view stringValue(PelikoTask task);
// Every kind but INFO keeps the idle poll from running.
bool disableIdleTimer(PelikoTask task);

} // namespace peliko
