// The task engine's standard information requests (printable image, battery,
// printer status, camera status) with their common error policy, and the
// connection-settings request.

#include "Task.h"

#include "core/Log.h"
#include "core/NotificationSender.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "protocol/Data/Request/InfoRequests.h"
#include "protocol/Data/Response/InfoResponses.h"

namespace peliko {
namespace {

PelikoError stepResult(PelikoResult result) {
    return {PelikoErrorCode::PELIKO_ERROR, result, supplementaryErrorrResult::UNKNOWN};
}

// What a failed information request leads to.
enum class FailureAction {
    // The completion gets the error.
    handToCompletion,
    // A task error that does not close the task, then the same request after the print time.
    askAgainAfterPrintTime,
    // The low-battery alert on the error bus; the asking chain ends here.
    postLowBatteryAlert,
    // A closing task error (for the status and battery requests only when
    // sendError is set), then the completion gets the error.
    reportThenHandToCompletion,
    // Nothing is reported: the reply is not one the request can use.
    awaitAnotherReply,
};

// A failed request as the policy sees it.
struct Failure {
    bool isPrinterStatus;
    bool isPrinting;
    PelikoResult result;
    // The reply carries the request's own information type and length, and
    // the task is not the information fetch.
    bool recognised;
};

struct FailureRule {
    bool (*applies)(const Failure& failure);
    FailureAction action;
};

// The error policy of the information requests, rule by rule; the first rule that applies decides.
constexpr FailureRule kFailurePolicy[] = {
    // Busy printing while a print is under way: expected.
    {[](const Failure& f) { return f.result == PelikoResult::NOW_PRINTING_ERROR && f.isPrinterStatus && f.isPrinting; },
     FailureAction::handToCompletion},
    // Busy printing an earlier job.
    {[](const Failure& f) { return f.result == PelikoResult::NOW_PRINTING_ERROR; },
     FailureAction::askAgainAfterPrintTime},
    {[](const Failure& f) { return f.result == PelikoResult::BATTERY_SHORTAGE && f.isPrinterStatus; },
     FailureAction::postLowBatteryAlert},
    {[](const Failure& f) { return f.recognised && f.result == PelikoResult::PELIKO_INVALID_SID; },
     FailureAction::handToCompletion},
    {[](const Failure& f) { return f.recognised; }, FailureAction::reportThenHandToCompletion},
    {[](const Failure& f) { return f.result == PelikoResult::UNKNOWN; }, FailureAction::awaitAnotherReply},
    {[](const Failure&) { return true; }, FailureAction::handToCompletion},
};

// Whether the reply tells the printer's state: a usable reply of the
// information type asked for, or the printer's own failure result.
bool isPrinterResult(const ReplyReading<SupportFunctionInfoRespose>& reading, SUPPORT_FUNCTION_INFO_TYPE asked) {
    if (!reading.reply()) {
        return false;
    }
    if (reading.failure()) {
        return reading.failure()->isOwnFailure;
    }
    return reading.reply()->supportFunction() == asked;
}

FailureAction actionFor(const Failure& failure) {
    for (const FailureRule& rule : kFailurePolicy) {
        if (rule.applies(failure)) {
            return rule.action;
        }
    }
    return FailureAction::handToCompletion;
}

} // namespace

void Task::getPrinterInfo(bool sendError, bool isPrinting, Completion completion) {
    requestInformation({InformationRequest::printerStatus, sendError, isPrinting, std::move(completion), {}});
}

void Task::pollPrinterInfo(Completion completion, std::function<void()> unusableReply) {
    requestInformation(
        {InformationRequest::printerStatus, false, true, std::move(completion), std::move(unusableReply)});
}

void Task::getPrintableImageInfo(Completion completion) {
    requestInformation({InformationRequest::printableImage, true, false, std::move(completion), {}});
}

void Task::getBatteryInfo(bool sendError, Completion completion) {
    requestInformation({InformationRequest::battery, sendError, false, std::move(completion), {}});
}

void Task::getCameraInfo(Completion completion) {
    requestInformation({InformationRequest::cameraStatus, true, false, std::move(completion), {}});
}

SUPPORT_FUNCTION_INFO_TYPE Task::selectorOf(InformationRequest request) {
    switch (request) {
    case InformationRequest::printableImage:
        return SUPPORT_FUNCTION_INFO_TYPE::parse(0);
    case InformationRequest::battery:
        return SUPPORT_FUNCTION_INFO_TYPE::parse(1);
    case InformationRequest::printerStatus:
        return SUPPORT_FUNCTION_INFO_TYPE::parse(2);
    case InformationRequest::cameraStatus:
        break;
    }
    return SUPPORT_FUNCTION_INFO_TYPE::parse(4);
}

void Task::requestInformation(InformationCall call) {
    SupportFunctionInfoRequest request(selectorOf(call.request));
    send(request,
         [self = shared_from_this(), call](const std::optional<Bytes>& data) { self->informationReplied(call, data); });
}

void Task::informationReplied(const InformationCall& call, const std::optional<Bytes>& data) {
    ReplyReading<SupportFunctionInfoRespose> reading(SID::SUPPORT_FUNCTION_INFO,
                                                     [&] { return SupportFunctionInfoRespose(data); });
    if (call.unusableReply && !isPrinterResult(reading, selectorOf(call.request))) {
        call.unusableReply();
        return;
    }
    if (!reading.reply()) {
        handToCompletion(call, stepResult(PelikoResult::UNKNOWN));
        return;
    }
    const SupportFunctionInfoRespose& reply = *reading.reply();
    std::optional<PelikoError> failure;
    if (reading.failure()) {
        failure = reading.failure()->error;
    } else {
        try {
            // The record is updated first, so that the checks see what the printer has just told.
            if (reply.supportFunction() == selectorOf(call.request)) {
                updateRecords(call.request, reply);
            }
            checkRecords(call);
        } catch (const PelikoError& error) {
            failure = error;
        }
    }
    if (failure) {
        informationFailed(call, reply, *failure);
    } else {
        call.completion(stepResult(reply.resultCode()));
    }
}

void Task::updateRecords(InformationRequest request, const SupportFunctionInfoRespose& reply) {
    BTConnectionService& link = central();
    const ByteView payload = reply.payload();
    switch (request) {
    case InformationRequest::printableImage:
        if (link.info) {
            link.info->updateImageDetails(payload);
        }
        return;
    case InformationRequest::battery:
        if (link.cameraInfo) {
            link.cameraInfo->updateBatteryInfo(payload);
        }
        if (link.printerInfo) {
            link.printerInfo->updateBatteryInfo(payload);
        }
        break;
    case InformationRequest::printerStatus:
        if (link.printerInfo) {
            link.printerInfo->updatePrinterInfo(payload);
            printerStatusRead(*link.printerInfo);
        }
        break;
    case InformationRequest::cameraStatus:
        if (link.cameraInfo) {
            link.cameraInfo->updateCameraInfo(payload);
        }
        break;
    }
    if (reportsEndOfEachInformation()) {
        reportEndOfInformation();
    }
}

void Task::reportEndOfInformation() {
    service_.report([](PelikoServiceDelegate& delegate, PelikoService& service) {
        delegate.pelikoServiceDidEnd(service, PelikoTask::INFO);
    });
}

void Task::checkRecords(const InformationCall& call) const {
    const auto& printer = central().printerInfo;
    if (!printer) {
        return;
    }
    if (call.request == InformationRequest::battery) {
        printer->isBatteryChargeExist();
    } else if (call.request == InformationRequest::printerStatus) {
        printer->isPrinterReady(call.isPrinting);
    }
}

void Task::informationFailed(const InformationCall& call, const SupportFunctionInfoRespose& reply,
                             const PelikoError& failure) {
    const bool isPrinterStatus = call.request == InformationRequest::printerStatus;
    const bool recognised = reply.supportFunction() == selectorOf(call.request) && task != PelikoTask::INFO;
    switch (actionFor({isPrinterStatus, call.isPrinting, failure.resultCode(), recognised})) {
    case FailureAction::handToCompletion:
        handToCompletion(call, failure);
        return;
    case FailureAction::askAgainAfterPrintTime:
        taskErrorDelegate(false, failure);
        retryAfterPrintTime([self = shared_from_this(), call] {
            InformationCall again = call;
            again.isPrinting = false;
            self->requestInformation(std::move(again));
        });
        return;
    case FailureAction::postLowBatteryAlert:
        NotificationSender::shared().postValueNotification(MessageGroup::bleErrorCode, ErrorNotification::kDeviceResult,
                                                           PelikoResult::BATTERY_SHORTAGE);
        Log::file("COMMUNICATION LOG : APPLICATION EXIT DUETO LOW BATTERY");
        return;
    case FailureAction::reportThenHandToCompletion:
        if (call.sendError) {
            taskErrorDelegate(true, failure);
            call.completion(failure);
        } else {
            handToCompletion(call, failure);
        }
        return;
    case FailureAction::awaitAnotherReply:
        awaitAnotherReply();
        return;
    }
}

// A chain of steps goes on only on OK, and ends without a word on anything
// else: the request stays awaited first, so that a task left so ends at its
// request's time-out, as with a silent printer. A chain that goes on writes
// its next request, which takes the place of this one; a task that closes
// lets it go.
void Task::handToCompletion(const InformationCall& call, const PelikoError& failure) {
    awaitAnotherReply();
    call.completion(failure);
}

void Task::bleConnectSettings(Completion completion) {
    Request request(SID::BLE_CONNECT);
    for (const std::uint16_t value : {12, 12, 0, 400}) {
        appendUInt16(request.data, value);
    }
    send(request, [self = shared_from_this(), completion = std::move(completion)](const std::optional<Bytes>& data) {
        self->connectSettingsReplied(data, completion);
    });
}

void Task::connectSettingsReplied(const std::optional<Bytes>& data, const Completion& completion) {
    const ReplyReading<Response> reading(SID::BLE_CONNECT, [&] { return Response(data); });
    if (!reading.reply()) {
        completion(stepResult(PelikoResult::UNKNOWN));
        return;
    }
    // Another command's reply, damaged or not, answers an earlier request.
    if (reading.reply()->sid() != SID::BLE_CONNECT) {
        awaitAnotherReply();
        return;
    }
    if (!reading.failure()) {
        completion(stepResult(reading.reply()->resultCode()));
        return;
    }
    const PelikoError& failure = reading.failure()->error;
    const PelikoResult result = failure.resultCode();
    if (result == PelikoResult::NOW_PRINTING_ERROR) {
        taskErrorDelegate(false, failure);
        retryAfterPrintTime([self = shared_from_this(), completion] { self->bleConnectSettings(completion); });
    } else if (task == PelikoTask::INFO) {
        if (result == PelikoResult::UNKNOWN) {
            awaitAnotherReply();
        } else {
            completion(failure);
        }
    } else {
        taskErrorDelegate(true, failure);
        completion(failure);
    }
}

} // namespace peliko
