/*
 * Gives each task kind its display text. The texts and the enumeration expand the same list, so a
 * task's numeric value is its index.
 */
#include "PelikoTask.h"

namespace peliko {
namespace {

constexpr std::string_view kTexts[] = {
#define PELIKO_TASK(name, text) text,
#include "protocol/PelikoTasks.def"
#undef PELIKO_TASK
};

} // namespace

std::string_view stringValue(PelikoTask task) { return kTexts[static_cast<std::size_t>(task)]; }

bool disableIdleTimer(PelikoTask task) { return task != PelikoTask::INFO; }

} // namespace peliko
