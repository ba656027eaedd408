#pragma once

#include "link/Task/SlicedDownload.h"
#include "link/Task/SplitReply.h"
#include "link/Task/Task.h"
#include "protocol/ProtocolEnums.h"
#include "protocol/SettingsLog.h"

#include <memory>
#include <optional>
#include <string>

namespace peliko {

class CameraLogListResponse;
class CameraSettingsGetResponse;
class CommandResponse;

// Reads a camera's usage logs: the sub-total counters, for one model family
// also its favourite settings, then the date logs and, for that family, the
// filter logs. Each log is asked for with a start command, fetched in
// numbered slices and cleared on the camera, then handed to the delegate
// decoded; at the end the delegate gets the text of every request and reply
// exchanged for the logs.
class CameraLogTask final : public Task {
public:
    // isRy57: the camera belongs to the family whose logs hold settings and
    // filters. The task starts at the sub-total log, so it reads every log.
    CameraLogTask(PelikoService& service, bool isRy57);

    void startTask() override;

    // The next request's service code.
    SID sid = SID::CAMERA_LOG_SUBTOTAL_START;
    CAMERA_LOG_DATE_TYPE dateLogType = CAMERA_LOG_DATE_TYPE::SHOOTING_DATE;
    CAMERA_LOG_FILTER_TYPE filterLogType = CAMERA_LOG_FILTER_TYPE::SHOOTING_FILTER;
    CameraSettingsGetType settingsLogType = CameraSettingsGetType::EXPERIENCE_IN_SETTING_FAVORITES;
    // The favourite settings collected for the sub-total log.
    std::shared_ptr<SettingsLog> settingsLog;
    // The log being downloaded: its bytes, sizes and the next slice to ask for.
    SlicedDownload download{SlicedDownload::kLargestLog};
    int profileInfo = 0;
    // Request.log() and Response.log() of every exchange whose reply was accepted, a line each.
    std::string log;
    bool isRy57;
    // A data reply that arrives in several notifications.
    SplitReply tempResponse;

private:
    // Writes the request of `sid`.
    void step();
    std::unique_ptr<Request> makeRequest() const;
    void replied(const std::optional<Bytes>& data);
    // The next notification of a data reply that came in several.
    void joinPart(const Bytes& part);
    void failed(const Response& reply, const ReplyFailure& failure);
    // A reply that passed validation: the task moves on, or ends with a
    // closing error when the camera's sizes or slice numbers are refused.
    void proceed(const CommandResponse& reply);
    // Moves `sid` on; false when the task has ended. Throws PelikoError for refused sizes or slices.
    bool accept(const CommandResponse& reply);
    void settingsReplied(const CameraSettingsGetResponse& reply);
    void subTotalCleared();
    void startList(const CameraLogListResponse& reply, SID dataCommand, SID clearCommand);
    void appendSlice(std::uint32_t sequenceNumber, const Bytes& data, SID clearCommand);
    bool dateLogCleared();
    bool filterLogCleared();
    void finish();

    void sendSubtotalLogCallback();
    void sendDateLogCallback();
    void sendFilterLogCallback();
    void sendRequestResponseLogCallback();

    // The log text of the request last written.
    std::string requestLog_;
};

} // namespace peliko
