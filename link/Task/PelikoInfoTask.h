#pragma once

#include "link/Task/Task.h"

namespace peliko {

// The information fetch after every connection: the base sequence, then the
// information counts as fetched and, 0.1 s after the task's end, the device
// details are reported.
class PelikoInfoTask final : public Task {
public:
    static constexpr double kDetailsDelay = 0.1;

    using Task::Task;

    void startTask() override;
    bool isAwaitingFirstInformationReply() const override { return !isDISResponseReceived; }

    // The first reply arrived; until then the watchdog asks again instead of timing out.
    bool isDISResponseReceived = false;

protected:
    void firstInformationReplyReceived() override { isDISResponseReceived = true; }

private:
    void informationFetched();
};

} // namespace peliko
