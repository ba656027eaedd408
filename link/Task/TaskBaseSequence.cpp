// The task engine's base information sequence, run after every connection:
// versions, the three identity strings, then the support-function information
// selectors in order.

#include "Task.h"

#include "link/Service/BTConnectionService.h"
#include "protocol/Data/Request/InfoRequests.h"
#include "protocol/Data/Response/InfoResponses.h"
#include "protocol/Utf8.h"

#include <algorithm>
#include <string>

namespace peliko {
namespace {

// The model whose camera information the sequence also asks for.
constexpr const char* kCameraModel = "WN3";

std::string without(std::string text, char removed) {
    std::erase(text, removed);
    return text;
}

} // namespace

// Starts from whatever step sid_ names, so startTask() must have set it to the versions request.
// Every handler of the sequence shares the one function made here; emptying it once at the end
// empties it for all of them.
void Task::doBaseTask(std::function<void()> completion) {
    step(std::make_shared<std::function<void()>>(std::move(completion)));
}

// Writes the one request that sid_ selects and returns; the sequence goes on only when the reply
// handler changes the state and calls this again. The handler's shared pointer keeps the task
// alive until then.
void Task::step(const SequenceEnd& end) {
    if (sid_ == SID::SUPPORT_FUNCTION_AND_VERSION_INFO) {
        SupportFunctionVersionRequest request;
        send(request,
             [self = shared_from_this(), end](const std::optional<Bytes>& data) { self->versionsReplied(data, end); });
    } else if (sid_ == SID::DEVICE_INFO_SERVICE) {
        PelikoInfoRequest request(deviceInfoService);
        send(request, [self = shared_from_this(), end](const std::optional<Bytes>& data) {
            self->deviceInformationReplied(data, end);
        });
    } else if (sid_ == SID::SUPPORT_FUNCTION_INFO) {
        SupportFunctionInfoRequest request(supportFunction);
        send(request, [self = shared_from_this(), end](const std::optional<Bytes>& data) {
            self->supportFunctionReplied(data, end);
        });
    }
}

void Task::versionsReplied(const std::optional<Bytes>& data, const SequenceEnd& end) {
    // Called before the reply is checked, so a reply that is then refused counts as well.
    firstInformationReplyReceived();
    const auto reply = acceptReply<SupportFunctionVersionRespose>(
        SID::SUPPORT_FUNCTION_AND_VERSION_INFO, Refusal::awaitAnotherReply,
        [&] { return SupportFunctionVersionRespose(data); });
    if (!reply) {
        return;
    }
    if (const auto& info = central().info) {
        info->updateVersionDetails(reply->payload());
    }
    // The state must move on before step() runs, or the versions would be asked for again.
    sid_ = SID::DEVICE_INFO_SERVICE;
    step(end);
}

void Task::deviceInformationReplied(const std::optional<Bytes>& data, const SequenceEnd& end) {
    const auto reply = acceptReply<PelikoInfoResponse>(SID::DEVICE_INFO_SERVICE, Refusal::awaitAnotherReply,
                                                       [&] { return PelikoInfoResponse(deviceInfoService, data); });
    if (!reply) {
        return;
    }
    // The reply echoes the type it answers: another type is an answer to an earlier request.
    if (!reply->payload().empty() && reply->payload()[0] != rawValue(deviceInfoService)) {
        awaitAnotherReply();
        return;
    }
    const auto& info = central().info;
    const std::shared_ptr<PelikoDeviceInfo> record = info ? info->deviceInfo : nullptr;
    const std::optional<Bytes>& text = reply->supportData();
    // Bytes that utf8Text() cannot read give an empty string, which is still stored. A reply
    // without text leaves the record as it was. The sequence moves on in both cases.
    const std::string value = text ? utf8Text(*text).value_or("") : "";
    const bool stores = record && text;
    switch (deviceInfoService) {
    case DEVICE_INFO_SERVICE_TYPE::MODEL_NUMBER:
        if (stores) {
            // A padded "WN3 " followed by zero bytes is stored as "WN3". The exact comparison with
            // kCameraModel later in the sequence depends on this.
            record->modelNumber = without(without(value, '\0'), ' ');
        }
        deviceInfoService = DEVICE_INFO_SERVICE_TYPE::SERIAL_NUMBER;
        break;
    case DEVICE_INFO_SERVICE_TYPE::SERIAL_NUMBER:
        if (stores) {
            record->serialNumber = without(without(value, '\0'), ' ');
        }
        deviceInfoService = DEVICE_INFO_SERVICE_TYPE::HW_REVISION;
        break;
    case DEVICE_INFO_SERVICE_TYPE::HW_REVISION:
        if (stores) {
            record->hardwareRevision = without(value, '\0');
        }
        // supportFunction still holds the 0 set by startTask(), so the support-function requests
        // begin with type 0.
        sid_ = SID::SUPPORT_FUNCTION_INFO;
        break;
    default:
        return;
    }
    step(end);
}

void Task::supportFunctionReplied(const std::optional<Bytes>& data, const SequenceEnd& end) {
    const auto reply = acceptReply<SupportFunctionInfoRespose>(SID::SUPPORT_FUNCTION_INFO, Refusal::awaitAnotherReply,
                                                               [&] { return SupportFunctionInfoRespose(data); });
    if (!reply) {
        return;
    }
    // A late answer of type 1 while type 2 is asked for must not move the sequence on, so the
    // request stays awaited.
    if (reply->supportFunction() != supportFunction) {
        awaitAnotherReply();
        return;
    }
    BTConnectionService& link = central();
    const ByteView payload = reply->payload();
    switch (supportFunction.data) {
    // For types 0, 1, 2 and 4 this reply's payload is not read. The same information is asked for
    // again through the standard request, which updates the records and applies the error policy,
    // and its completion moves to the next type whatever the result.
    case 0:
        getPrintableImageInfo(
            [self = shared_from_this(), end](const PelikoError&) { self->askNextSupportFunction(1, end); });
        return;
    case 1:
        // In a task whose kind is not INFO, a battery failure can be reported as a closing error
        // before this completion runs. The next step then writes nothing, and the sequence ends
        // there without its completion.
        getBatteryInfo(true,
                       [self = shared_from_this(), end](const PelikoError&) { self->askNextSupportFunction(2, end); });
        return;
    case 2:
        // Without sendError a printer failure such as a missing film closes nothing, so the
        // sequence can still go on to type 3.
        getPrinterInfo(false, false,
                       [self = shared_from_this(), end](const PelikoError&) { self->askNextSupportFunction(3, end); });
        return;
    case 3:
        if (link.printerInfo) {
            link.printerInfo->totalPrintNumber = getUInt32(payload, 1);
            link.printerInfo->totalEjectFilmCountNumber = getUInt32(payload, 5);
        }
        // The model number was stored by an earlier step. A "WN3" goes through types 0 to 5; any
        // other model ends after type 3, with the completion run below.
        if (isPrinterConnected() && link.isSupportInfoFetched && link.info && link.info->deviceInfo &&
            link.info->deviceInfo->modelNumber == kCameraModel) {
            askNextSupportFunction(4, end);
            return;
        }
        break;
    case 4:
        getCameraInfo([self = shared_from_this(), end](const PelikoError&) { self->askNextSupportFunction(5, end); });
        return;
    case 5:
        if (link.cameraInfo) {
            link.cameraInfo->totalShootNumber = getUInt32(payload, 1);
        }
        break;
    default:
        return;
    }
    // A reply to the last request repeated later finds the sequence ended.
    if (const auto completion = std::exchange(*end, nullptr)) {
        completion();
    }
}

void Task::askNextSupportFunction(std::uint8_t type, const SequenceEnd& end) {
    // Set before step(), which builds the request from it; supportFunctionReplied() later compares
    // the reply with the same value.
    supportFunction = SUPPORT_FUNCTION_INFO_TYPE::parse(type);
    step(end);
}

} // namespace peliko
