/*
 * Hands the callback, moved rather than copied, to the shared scheduler with the delay converted
 * from seconds.
 */
#include "AsyncAfter.h"

#include "platform/dispatch/Scheduler.h"

namespace peliko {

void asyncAfter(double deadline, std::function<void()> execute) {
    Scheduler::shared().schedule(Scheduler::seconds(deadline), std::move(execute));
}

} // namespace peliko
