/*
 * Sends one request that either reads or sets the LED pattern and hands the pattern in the reply
 * to the callback. Both constructors lead to the same request and reply path; whether writeValue
 * is set makes the difference.
 */
#include "PowerOnOffLedSettingsTask.h"

#include "core/Log.h"
#include "protocol/Data/Request/SettingsRequests.h"
#include "protocol/Data/Response/PowerOnOffLedSettingsResponse.h"

namespace peliko {
namespace {

// Where a console line of a reply handler comes from, under the handler's own name.
SourceLocation inHandler(const char* name, SourceLocation here = SourceLocation::current()) {
    here.function = name;
    return here;
}

} // namespace

PowerOnOffLedSettingsTask::PowerOnOffLedSettingsTask(PelikoService& service, std::uint8_t writeValue, Callback callback)
    : Task(service), writeValue(writeValue), callback(std::move(callback)) {}

PowerOnOffLedSettingsTask::PowerOnOffLedSettingsTask(PelikoService& service, Callback callback)
    : Task(service), callback(std::move(callback)) {}

void PowerOnOffLedSettingsTask::startTask() {
    Task::startTask();
    task = PelikoTask::POWER_ONOFF_LED_SETTING;
    startTaskDelegate();
    // The flag tells a write from a read, so the number may be 0 in both: no writeValue gives
    // (false, 0), while writing 0 gives (true, 0).
    PowerOnOffLedSettingRequest request(writeValue.has_value(), writeValue.value_or(0));
    send(request,
         [self = self<PowerOnOffLedSettingsTask>()](const std::optional<Bytes>& data) { self->processResponse(data); });
}

void PowerOnOffLedSettingsTask::processResponse(const std::optional<Bytes>& data) {
    const ReplyReading<PowerOnOffLedSettingsResponse> reading(SID::POWER_ONOFF_LED_SETTING,
                                                              [&] { return PowerOnOffLedSettingsResponse(data); });
    if (const auto& failure = reading.failure()) {
        Log::e(failure->error.errorDescription(), inHandler("processResponse(data:)"));
        // The task stays open for another reply here, and the callback is not called for the
        // refused one.
        refuseReply(*failure, Refusal::awaitAnotherReply);
        return;
    }
    if (callback) {
        callback(reading.reply()->currentLedPattern());
    }
    closeTask(PelikoTask::POWER_ONOFF_LED_SETTING);
}

} // namespace peliko
