#pragma once

#include <chrono>
#include <functional>

namespace peliko::test {

// Delivers every event that is ready, again and again, until a pass finds
// nothing to do: posted events and the socket traffic they cause between
// objects of this process, so chains of queued work settle completely.
void settleEvents();

// Waits on the event loop (never spinning) until `done` holds or the time is
// up; for work outside this process, such as a child process. True when done.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace peliko::test
