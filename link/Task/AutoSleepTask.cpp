/*
 * Carries out a single exchange: it sends what a shared record asks for, writes the accepted reply
 * back into that same record, hands it to the callback and closes the task.
 */
#include "AutoSleepTask.h"

#include "protocol/Data/Request/SettingsRequests.h"
#include "protocol/Data/Response/AutoSleepSettingsResponse.h"

#include <stdexcept>

namespace peliko {

AutoSleepTask::AutoSleepTask(PelikoService& service, std::shared_ptr<AutoSleepInfo> info, Callback callback)
    : Task(service), autoSleepInfo(std::move(info)), callback(std::move(callback)) {
    // Tests the member, because the parameter has been moved from by now.
    if (!autoSleepInfo) {
        throw std::invalid_argument("a sleep-settings task needs the record of what it asks for");
    }
}

void AutoSleepTask::startTask() {
    Task::startTask();
    task = PelikoTask::AUTO_SLEEP_EXTEND;
    startTaskDelegate();
    AutoSleepSettingsRequest request(*autoSleepInfo);
    // The handler holds a shared pointer to the task, which keeps it alive while the reply is
    // awaited.
    send(request, [self = self<AutoSleepTask>()](const std::optional<Bytes>& data) { self->processResponse(data); });
}

void AutoSleepTask::processResponse(const std::optional<Bytes>& data) {
    const auto reply = acceptReply<AutoSleepSettingsResponse>(SID::AUTO_SLEEP_SETTINGS, Refusal::awaitAnotherReply,
                                                              [&] { return AutoSleepSettingsResponse(data); });
    if (!reply) {
        return;
    }
    // Filled before the callback runs, so the callback sees the printer's answer.
    autoSleepInfo->setData(*reply);
    if (callback) {
        callback(autoSleepInfo);
    }
    closeTask(PelikoTask::AUTO_SLEEP_EXTEND);
}

} // namespace peliko
