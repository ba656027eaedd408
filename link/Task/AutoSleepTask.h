#pragma once

#include "link/Task/Task.h"
#include "protocol/AutoSleepInfo.h"

namespace peliko {

// Reads, extends or sets the printer's sleep times, by the mode of the record
// given, which the reply then fills; the callback gets the filled record.
class AutoSleepTask final : public Task {
public:
    using Callback = std::function<void(const std::shared_ptr<AutoSleepInfo>& info)>;

    // Throws std::invalid_argument without a record.
    AutoSleepTask(PelikoService& service, std::shared_ptr<AutoSleepInfo> info, Callback callback);

    void startTask() override;

    std::shared_ptr<AutoSleepInfo> autoSleepInfo;
    Callback callback;

private:
    void processResponse(const std::optional<Bytes>& data);
};

} // namespace peliko
