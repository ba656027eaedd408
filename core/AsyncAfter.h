#pragma once

#include <functional>

namespace peliko {

// Runs `execute` once on the main thread's event loop `deadline` seconds from
// now (to the millisecond, on the shared scheduler), never inside this call,
// even with a delay of 0. It cannot be cancelled.
void asyncAfter(double deadline, std::function<void()> execute);

} // namespace peliko
