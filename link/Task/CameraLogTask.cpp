/*
 * Downloads the camera's logs one command at a time: the subtotal, the settings if isRy57 is set,
 * three date lists and, again with isRy57, two filter lists. `sid` holds the command to send next.
 * step() sends its request, replied() sorts the answer, and proceed() passes a usable one to
 * accept(), which stores its content, moves `sid` on and says whether to step again. Each log runs
 * through start, data and clear commands, sharing one download buffer, so a log must be reported
 * before the next start refills it.
 */
#include "CameraLogTask.h"

#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "link/Service/PelikoService.h"
#include "protocol/CameraLogLists.h"
#include "protocol/Data/Request/CameraLogRequests.h"
#include "protocol/Data/Request/SettingsRequests.h"
#include "protocol/Data/Response/CameraLogResponses.h"
#include "protocol/Data/Response/CameraSettingsGetResponse.h"
#include "protocol/SubTotalLogInfo.h"

#include <algorithm>
#include <initializer_list>

namespace peliko {
namespace {

bool isOK(const PelikoError& result) { return result.resultCode() == PelikoResult::OK; }

bool isOneOf(const SID& sid, std::initializer_list<SID> commands) {
    return std::find(commands.begin(), commands.end(), sid) != commands.end();
}

bool isSubTotalCommand(const SID& sid) {
    return isOneOf(sid, {SID::CAMERA_LOG_SUBTOTAL_START, SID::CAMERA_LOG_SUBTOTAL_DATA, SID::CAMERA_LOG_SUBTOTAL_CLEAR});
}

bool isDateCommand(const SID& sid) {
    return isOneOf(sid, {SID::CAMERA_LOG_DATE_START, SID::CAMERA_LOG_DATE_DATA, SID::CAMERA_LOG_DATE_CLEAR});
}

bool isFilterCommand(const SID& sid) {
    return isOneOf(sid, {SID::CAMERA_LOG_FILTER_START, SID::CAMERA_LOG_FILTER_DATA, SID::CAMERA_LOG_FILTER_CLEAR});
}

// These commands are the ones whose requests carry a sequence number and whose replies may arrive
// in several parts.
bool isDataCommand(const SID& sid) {
    return isOneOf(sid, {SID::CAMERA_LOG_SUBTOTAL_DATA, SID::CAMERA_LOG_DATE_DATA, SID::CAMERA_LOG_FILTER_DATA});
}

// The reply to the command `sid` as its class reads it; nothing for a command
// the task does not send. Throws PelikoError for bytes that are no reply.
std::unique_ptr<CommandResponse> parseReply(const SID& sid, const std::optional<Bytes>& data) {
    if (isSubTotalCommand(sid)) {
        return std::make_unique<CameraLogSubTotalResponse>(sid, data);
    }
    if (isDateCommand(sid)) {
        return std::make_unique<CameraLogDateResponse>(sid, data);
    }
    if (isFilterCommand(sid)) {
        return std::make_unique<CameraLogFilterResponse>(sid, data);
    }
    if (sid == SID::CAMERA_SETTINGS_GET) {
        return std::make_unique<CameraSettingsGetResponse>(data);
    }
    return nullptr;
}

} // namespace

// `isRy57` selects the class of the subtotal record and adds the settings and filter steps to the
// run.
CameraLogTask::CameraLogTask(PelikoService& service, bool isRy57) : Task(service), isRy57(isRy57) {}

// Each check is nested in the answer to the one before, so they run strictly in turn. The captured
// `self` keeps the task alive between them. A battery or camera result other than OK goes no
// further, and the log download does not begin.
void CameraLogTask::startTask() {
    Task::startTask();
    checkVersion();
    task = PelikoTask::CAMERA_LOG;
    const auto self = this->self<CameraLogTask>();
    getBatteryInfo(true, [self](const PelikoError& battery) {
        if (!isOK(battery)) {
            return;
        }
        // The result is ignored, so a refusal of these settings does not hold up the download; the
        // battery is asked again afterwards.
        self->bleConnectSettings([self](const PelikoError&) {
            self->getBatteryInfo(true, [self](const PelikoError& batteryAgain) {
                if (!isOK(batteryAgain)) {
                    return;
                }
                self->getCameraInfo([self](const PelikoError& camera) {
                    if (!isOK(camera)) {
                        return;
                    }
                    self->step();
                    self->startTaskDelegate();
                });
            });
        });
    });
}

// Builds the request from the current state without changing it, so calling step() again with the
// same state repeats the same command, as happens after a busy camera.
std::unique_ptr<Request> CameraLogTask::makeRequest() const {
    if (sid == SID::CAMERA_SETTINGS_GET) {
        return std::make_unique<CameraSettingsGetRequest>(settingsLogType);
    }
    std::unique_ptr<SequencedRequest> request;
    if (isSubTotalCommand(sid)) {
        request = std::make_unique<CameraLogSubTotalRequest>(sid);
    } else if (isDateCommand(sid)) {
        request = std::make_unique<CameraLogDateRequest>(sid, dateLogType);
    } else if (isFilterCommand(sid)) {
        request = std::make_unique<CameraLogFilterRequest>(sid, filterLogType);
    } else {
        return std::make_unique<Request>(sid);
    }
    // Start and clear requests go out without a number; a data request names the slice that the
    // download has reached.
    if (isDataCommand(sid)) {
        request->setSequenceNumber(download.sequenceNumber);
    }
    return request;
}

void CameraLogTask::step() {
    const std::unique_ptr<Request> request = makeRequest();
    send(*request, [self = self<CameraLogTask>()](const std::optional<Bytes>& data) { self->replied(data); });
    // Held apart from `log` until accept() joins it to the reply's text. A request repeated after
    // a busy answer overwrites it, and so is logged once.
    requestLog_ = request->log();
}

void CameraLogTask::replied(const std::optional<Bytes>& data) {
    // While a cut reply is being collected, new bytes are taken as its continuation and not read
    // as a reply of their own. Missing or empty data takes the ordinary path below.
    if (tempResponse.isCollecting() && data && !data->empty()) {
        joinPart(*data);
        return;
    }
    const ReplyReading<std::unique_ptr<CommandResponse>> reading(sid, [&] { return parseReply(sid, data); });
    if (!reading.reply()) {
        // Not a reply at all: the step waits on, as for a silent camera.
        refuseReply(*reading.failure(), Refusal::awaitAnotherReply);
        return;
    }
    // A frame was read but reports a failure; failed() decides whether to wait, collect more parts
    // or end.
    if (const auto& failure = reading.failure()) {
        failed(reading.frame(), *failure);
        return;
    }
    proceed(**reading.reply());
}

// Adds a part and reads everything collected so far from the beginning. If a reply comes in three
// parts, the first reaches failed(), the second is joined but still unusable, and the third
// completes it and leads to proceed().
void CameraLogTask::joinPart(const Bytes& part) {
    try {
        tempResponse.join(part);
    } catch (const PelikoError& tooLong) {
        // A reply that outgrows what can be collected ends the task.
        taskErrorDelegate(true, tooLong);
        return;
    }
    const ReplyReading<std::unique_ptr<CommandResponse>> reading(
        sid, [&] { return parseReply(sid, tempResponse.bytes()); });
    if (!reading.isUsable()) {
        watchForTheRestOfTheReply();
        return;
    }
    proceed(**reading.reply());
}

// Sorts a failed reply into three cases: one for another command, where the wait for the right one
// goes on; a data reply that may merely be cut short, whose bytes start a collection; and a real
// refusal, which ends the task unless the camera is busy.
void CameraLogTask::failed(const Response& reply, const ReplyFailure& failure) {
    const PelikoResult result = failure.error.resultCode();
    if (result == PelikoResult::PELIKO_INVALID_SID) {
        // The busy result is excluded here, so that a busy answer to a data command is asked again
        // later and not mistaken for the first part of a slice.
        refuseReply(failure, Refusal::awaitAnotherReply);
    } else if (result != PelikoResult::NOW_PRINTING_ERROR && isDataCommand(reply.sid()) &&
               SplitReply::mayContinue(reply, failure.error)) {
        tempResponse.begin(reply.array());
        watchForTheRestOfTheReply();
    } else {
        // A busy camera is asked again once its print is done.
        refuseReply(failure, Refusal::endTask, [self = self<CameraLogTask>()] { self->step(); });
    }
}

// Turns an error thrown while the reply is being taken in into a closing task error. No step
// follows that, nor an accept() that returned false because the run is finished.
void CameraLogTask::proceed(const CommandResponse& reply) {
    bool goesOn = false;
    try {
        goesOn = accept(reply);
    } catch (const PelikoError& refusal) {
        taskErrorDelegate(true, refusal);
        return;
    }
    if (goesOn) {
        step();
    }
}

// Returns true while another request is to be sent, with `sid` and the type fields already set for
// it; false comes from the last clear of the run.
bool CameraLogTask::accept(const CommandResponse& reply) {
    // Ends any collection, so that the next reply is read by itself and not joined to this one.
    tempResponse.reset();
    log += requestLog_ + reply.log() + "\n";
    // The reply is of the command asked for, so it has the class parseReply() chose for that command.
    const SID& answered = reply.sid();
    if (answered == SID::CAMERA_SETTINGS_GET) {
        settingsReplied(static_cast<const CameraSettingsGetResponse&>(reply));
    } else if (answered == SID::CAMERA_LOG_SUBTOTAL_START) {
        const auto& start = static_cast<const CameraLogSubTotalResponse&>(reply);
        download.start(start.totalSize(), start.frameSize());
        // Kept in the task because it comes with the start reply, while the subtotal is reported
        // only after its clear.
        profileInfo = static_cast<int>(start.profileInfo());
        sid = SID::CAMERA_LOG_SUBTOTAL_DATA;
    } else if (answered == SID::CAMERA_LOG_SUBTOTAL_DATA) {
        const auto& slice = static_cast<const CameraLogSubTotalResponse&>(reply);
        appendSlice(slice.sequenceNumber(), slice.data(), SID::CAMERA_LOG_SUBTOTAL_CLEAR);
    } else if (answered == SID::CAMERA_LOG_SUBTOTAL_CLEAR) {
        subTotalCleared();
    } else if (answered == SID::CAMERA_LOG_DATE_START) {
        startList(static_cast<const CameraLogListResponse&>(reply), SID::CAMERA_LOG_DATE_DATA,
                  SID::CAMERA_LOG_DATE_CLEAR);
    } else if (answered == SID::CAMERA_LOG_FILTER_START) {
        startList(static_cast<const CameraLogListResponse&>(reply), SID::CAMERA_LOG_FILTER_DATA,
                  SID::CAMERA_LOG_FILTER_CLEAR);
    } else if (answered == SID::CAMERA_LOG_DATE_DATA || answered == SID::CAMERA_LOG_FILTER_DATA) {
        const auto& slice = static_cast<const CameraLogListResponse&>(reply);
        appendSlice(slice.sequenceNumber(), slice.data(),
                    answered == SID::CAMERA_LOG_DATE_DATA ? SID::CAMERA_LOG_DATE_CLEAR : SID::CAMERA_LOG_FILTER_CLEAR);
    } else if (answered == SID::CAMERA_LOG_DATE_CLEAR) {
        return dateLogCleared();
    } else if (answered == SID::CAMERA_LOG_FILTER_CLEAR) {
        return filterLogCleared();
    }
    return true;
}

void CameraLogTask::settingsReplied(const CameraSettingsGetResponse& reply) {
    // Only the first request asks whether the favourites were ever tried; the
    // second is the last whatever the camera answers, so that a camera that
    // keeps answering the first question is not asked for ever.
    if (reply.type() == CameraSettingsGetType::EXPERIENCE_IN_SETTING_FAVORITES &&
        settingsLogType == CameraSettingsGetType::EXPERIENCE_IN_SETTING_FAVORITES) {
        settingsLogType = CameraSettingsGetType::FAVORITE_SETTING;
        // Created on this path alone: if the first answer is of another type, the subtotal record
        // goes out without the settings from this exchange.
        settingsLog = std::make_shared<SettingsLog>();
        settingsLog->updateValues(reply);
        sid = SID::CAMERA_SETTINGS_GET;
        return;
    }
    if (settingsLog) {
        settingsLog->updateValues(reply);
    }
    // The subtotal was held back for the settings it carries. It has to go now, as the date list's
    // start refills the buffer it is made from.
    sendSubtotalLogCallback();
    sid = SID::CAMERA_LOG_DATE_START;
    dateLogType = CAMERA_LOG_DATE_TYPE::SHOOTING_DATE;
}

// With isRy57 the report waits for the settings replies; otherwise nothing more belongs to the
// subtotal and it is sent at once.
void CameraLogTask::subTotalCleared() {
    if (isRy57) {
        sid = SID::CAMERA_SETTINGS_GET;
        settingsLogType = CameraSettingsGetType::EXPERIENCE_IN_SETTING_FAVORITES;
    } else {
        sendSubtotalLogCallback();
        sid = SID::CAMERA_LOG_DATE_START;
    }
    dateLogType = CAMERA_LOG_DATE_TYPE::SHOOTING_DATE;
}

void CameraLogTask::startList(const CameraLogListResponse& reply, SID dataCommand, SID clearCommand) {
    download.start(reply.totalSize(), reply.frameSize());
    // An empty list has no slice to ask for, so a total size of 0 goes straight to the clear
    // command.
    sid = download.totalSize > 0 ? dataCommand : clearCommand;
}

// Leaves `sid` on the data command until the download is complete, so the next step asks for a
// further slice. If a list takes three slices, the first two leave `sid` alone and the third moves
// it to the clear command.
void CameraLogTask::appendSlice(std::uint32_t sequenceNumber, const Bytes& data, SID clearCommand) {
    download.append(sequenceNumber, data);
    if (download.isComplete()) {
        sid = clearCommand;
    }
}

// Reports the list just cleared and picks the next: shooting, then release, then print dates.
// After the print dates, the run turns to the filter lists with isRy57 and finishes without it.
bool CameraLogTask::dateLogCleared() {
    // Comes before the type changes, since the report is labelled with the current dateLogType.
    sendDateLogCallback();
    if (dateLogType == CAMERA_LOG_DATE_TYPE::SHOOTING_DATE) {
        dateLogType = CAMERA_LOG_DATE_TYPE::FC_RELEASE_DATE;
    } else if (dateLogType == CAMERA_LOG_DATE_TYPE::FC_RELEASE_DATE) {
        dateLogType = CAMERA_LOG_DATE_TYPE::PRINT_DATE;
    } else if (isRy57) {
        sid = SID::CAMERA_LOG_FILTER_START;
        filterLogType = CAMERA_LOG_FILTER_TYPE::SHOOTING_FILTER;
        return true;
    } else {
        finish();
        return false;
    }
    sid = SID::CAMERA_LOG_DATE_START;
    return true;
}

// Works as dateLogCleared() does, for two lists: the shooting filters lead to the print filters,
// and those to the end of the run.
bool CameraLogTask::filterLogCleared() {
    sendFilterLogCallback();
    if (filterLogType == CAMERA_LOG_FILTER_TYPE::SHOOTING_FILTER) {
        // The camera keeps no log of the undefined filter type.
        sid = SID::CAMERA_LOG_FILTER_START;
        filterLogType = CAMERA_LOG_FILTER_TYPE::PRINT_FILTER;
        return true;
    }
    finish();
    return false;
}

void CameraLogTask::finish() {
    // Sent before the task is closed, because a closed task reports nothing more.
    sendRequestResponseLogCallback();
    closeTask(PelikoTask::CAMERA_LOG);
}

void CameraLogTask::sendSubtotalLogCallback() {
    std::shared_ptr<SubTotalLogInfo> record;
    if (isRy57) {
        record = std::make_shared<SubTotalLogInfoRy57>(download.dataArray);
    } else {
        record = std::make_shared<SubTotalLogInfoVk4>(download.dataArray);
    }
    // Null when no settings were fetched, as in a run without isRy57.
    record->settingsLog = settingsLog;
    const int profile = profileInfo;
    // The lambda captures local variables by reference, so report() must run it before it returns;
    // the same holds for the reports below.
    service().report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
        delegate.pelikoService(service, record, profile);
    });
}

void CameraLogTask::sendDateLogCallback() {
    // Built from the shared buffer while it still holds this list; an empty list gives a record
    // made from no slices.
    const auto record = std::make_shared<DateLogInfo>(download.dataArray);
    const CAMERA_LOG_DATE_TYPE type = dateLogType;
    service().report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
        delegate.pelikoService(service, record, type);
    });
}

void CameraLogTask::sendFilterLogCallback() {
    const auto record = std::make_shared<FilterLogInfo>(download.dataArray);
    const CAMERA_LOG_FILTER_TYPE type = filterLogType;
    service().report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
        // The FilterLogInfo record selects the filter overload of pelikoService, and `type` tells
        // the shooting list from the print list.
        delegate.pelikoService(service, record, type);
    });
}

void CameraLogTask::sendRequestResponseLogCallback() {
    const PelikoTask kind = task;
    service().report([&](PelikoServiceDelegate& delegate, PelikoService& service) {
        // `log` holds one entry for each accepted reply, its request text first, in the order they
        // were accepted.
        delegate.pelikoService(service, log, kind);
    });
}

} // namespace peliko
