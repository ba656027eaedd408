/*
 * Carries what the device tasks share: the checks before work starts, the writing of requests, the
 * handling of refused replies and the reports to the service's delegate. A task passes startTask()
 * first, which resets the step state the base sequence follows. Its requests then go through
 * send() to the central's data channel, and each reply comes back to the step's handler. A reply
 * the step cannot use goes to refuseReply(), which waits on, asks again after the print time or
 * closes the task. Both ways to end, closeTask() and a closing error, let the task's requests go.
 */
#include "Task.h"

#include "core/AsyncAfter.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "link/Service/PelikoService.h"

namespace peliko {
namespace {

constexpr const char* kExpectedManufacturer = "VORTALUX";

} // namespace

Task::Task(PelikoService& service) : service_(service) {}

Task::~Task() = default;

BTConnectionService& Task::central() const { return service_.central(); }

bool Task::isPrinterConnected() const {
    const PeripheralPtr& printer = central().connectedDevice;
    return printer && printer->state() == PeripheralState::connected;
}

double Task::printTime() const {
    const BTConnectionService& link = central();
    if (!link.connectedDevice || !link.isSupportInfoFetched || !link.printerInfo) {
        return 0;
    }
    return static_cast<double>(link.printerInfo->printTime);
}

// The checks run from the link inwards, so a task without a printer gets FAIL_TO_CONNECT even if
// it is already running. Nothing is changed until all three pass: a refused second start leaves
// the step state of the running sequence as it was.
void Task::startTask() {
    if (!isPrinterConnected()) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    if (!central().isDeviceReady) {
        throw PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::CAMERA_BUSY, supplementaryErrorrResult::UNKNOWN);
    }
    if (isRunning) {
        throw PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::OTHER_USERS_IN_USE,
                          supplementaryErrorrResult::UNKNOWN);
    }
    isRunning = true;
    deviceInfoService = DEVICE_INFO_SERVICE_TYPE::MODEL_NUMBER;
    supportFunction = SUPPORT_FUNCTION_INFO_TYPE::parse(0);
    sid_ = SID::SUPPORT_FUNCTION_AND_VERSION_INFO;
}

void Task::checkVersion() const {
    const BTConnectionService& link = central();
    if (!link.connectedDevice || !link.isSupportInfoFetched || !link.info) {
        throw PelikoError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    const PelikoInfo& device = *link.info;
    if (!device.deviceInfo || device.deviceInfo->manufactureName != kExpectedManufacturer) {
        throw PelikoError(PelikoErrorCode::NOT_SUPPORTED);
    }
    // Each pair is this application's version, then the device's. Only an older application is
    // refused: 1 against 2 throws APP_UPDATE_REQUIRED, while 2 against 1 or 2 against 2 passes.
    const PelikoClientInfo& client = *service_.clientInfo;
    const std::pair<int, int> versions[] = {
        {client.deviceInfoVersion, device.deviceInfoVersion},
        {client.batteryInfoVersion, device.batteryInfoVersion},
        {client.cameraFunctionInfoVersion, device.cameraFunctionInfoVersion},
        {client.printerFunctionInfoVersion, device.printerFunctionInfoVersion},
    };
    for (const auto& [ours, devices] : versions) {
        if (ours < devices) {
            throw PelikoError(PelikoErrorCode::APP_UPDATE_REQUIRED);
        }
    }
}

void Task::send(Request& request, ReplyHandler handler) {
    const auto channel = central().dataService;
    // The handler is dropped without being called, so a chain of steps stops here with no report
    // and no completion.
    if (!channel || !mayWrite()) {
        return;
    }
    // The channel keeps the task alive with its request, as the writer.
    channel->writeRequestToDevice(
        request, [handler = std::move(handler)](const std::optional<Bytes>& data, std::exception_ptr) { handler(data); },
        shared_from_this());
}

void Task::awaitAnotherReply() {
    if (const auto channel = central().dataService) {
        channel->keepAwaiting(*this);
    }
}

void Task::refuseReply(const ReplyFailure& failure, Refusal refusal, std::function<void()> askAgainWhenBusy) {
    const bool endsTask =
        refusal == Refusal::endTask || (refusal == Refusal::awaitUnlessOwnFailure && failure.isOwnFailure);
    if (!endsTask) {
        awaitAnotherReply();
        return;
    }
    // The error is reported as not closing before the retry is set up, because a closing report
    // would make mayWrite() false and the repeated request would never be written.
    if (askAgainWhenBusy && failure.error.resultCode() == PelikoResult::NOW_PRINTING_ERROR) {
        taskErrorDelegate(false, failure.error);
        retryAfterPrintTime(std::move(askAgainWhenBusy));
        return;
    }
    taskErrorDelegate(true, failure.error);
}

void Task::watchForTheRestOfTheReply() {
    if (const auto channel = central().dataService) {
        channel->awaitTheRestOfTheReply(*this);
    }
}

void Task::retryAfterPrintTime(std::function<void()> again) {
    if (const auto channel = central().dataService) {
        channel->count = 0;
    }
    // The closure's shared pointer keeps the task alive through the delay, even when the service
    // has already let it go. With no print time known the delay is 0.
    asyncAfter(printTime(), [self = shared_from_this(), again = std::move(again)] { again(); });
}

void Task::taskErrorDelegate(bool closeTask, const PelikoError& taskError) {
    const PelikoTask kind = task;
    service_.report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
        delegate.pelikoService(service, taskError, kind, closeTask);
    });
    if (!closeTask) {
        return;
    }
    // From here on mayWrite() is false, so a retry still waiting for its delay reaches send() and
    // writes nothing.
    hasReportedClosingError_ = true;
    letRequestsGo();
    // A task the service does not hold (the camera upload poller, or one
    // already replaced) must not end the one it does.
    if (service_.task().get() == this) {
        service_.clearTask();
    }
}

void Task::endTaskDelegate() {
    const PelikoTask kind = task;
    service_.report(
        [&](PelikoServiceDelegate& delegate, PelikoService& service) { delegate.pelikoServiceDidEnd(service, kind); });
}

void Task::startTaskDelegate() {
    const PelikoTask kind = task;
    service_.report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
        delegate.pelikoServiceDidStart(service, kind);
    });
}

void Task::taskRunningDelegate(int progress) {
    const PelikoTask kind = task;
    service_.report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
        delegate.pelikoService(service, progress, kind);
    });
}

void Task::letRequestsGo() {
    if (const auto channel = central().dataService) {
        channel->letGo(*this);
    }
}

void Task::closeTask(PelikoTask kind) {
    letRequestsGo();
    // The service's task is cleared before the report, so the delegate hears of the end when this
    // task no longer occupies the service.
    service_.clearTask();
    service_.report(
        [&](PelikoServiceDelegate& delegate, PelikoService& service) { delegate.pelikoServiceDidEnd(service, kind); });
}

} // namespace peliko
