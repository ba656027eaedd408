#pragma once

#include "core/PelikoError.h"
#include "link/Service/PrinterServiceHooks.h"
#include "link/Task/ReplyReading.h"
#include "protocol/Bytes.h"
#include "protocol/PelikoTask.h"
#include "protocol/ProtocolEnums.h"
#include "protocol/SID.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace peliko {

class BTConnectionService;
class PelikoPrinterInfo;
class PelikoService;
class Request;
class SupportFunctionInfoRespose;

// The engine every device task runs on: the task's step state, the start and
// device checks, the base information sequence after a connection, the
// standard information requests with their common error policy, and the
// reports to the printer service's delegate.
//
// Ownership. A task is always held by a std::shared_ptr: the printer service
// holds the running one in `task`, the data channel holds the writer of the
// request on the air and of every request waiting for its turn, and every
// closure a task leaves behind (a busy retry, a step delay, a poll timer)
// holds a shared pointer to it too. So a task that has left the service's
// `task` may still finish a pending step. A task holds its printer service by
// reference (the service outlives every task) and reaches the central and its
// data channel through it at each step; it never keeps the channel.
// Each step writes one request and runs once, on its answer; a task that ends
// lets its requests go, and is not called again.
class Task : public RunningTask, public std::enable_shared_from_this<Task> {
public:
    // An information step's outcome; a result code of OK means success.
    using Completion = std::function<void(const PelikoError& result)>;
    // The printer's reply as the data channel hands it on (absent when the platform gives none).
    using ReplyHandler = std::function<void(const std::optional<Bytes>& data)>;

    // A new task leaves the data channel alone: a request on the air is
    // answered or given up on its own, whoever wrote it.
    explicit Task(PelikoService& service);
    ~Task() override;

    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Which Device Information field the base sequence asks for next.
    DEVICE_INFO_SERVICE_TYPE deviceInfoService = DEVICE_INFO_SERVICE_TYPE::MODEL_NUMBER;
    // Which support-function information the base sequence asks for next.
    SUPPORT_FUNCTION_INFO_TYPE supportFunction = SUPPORT_FUNCTION_INFO_TYPE::parse(0);
    // Set by startTask(); a second start is refused.
    bool isRunning = false;
    // The kind named in every report of this task.
    PelikoTask task = PelikoTask::INFO;

    // Seconds to wait before asking a printer busy with a print again: the
    // print time it last reported, 0 before the information is fetched.
    double printTime() const;

    // The start check; throws PelikoError (not connected, not ready, already
    // running). Subclasses call it first and go on only when it returns.
    void startTask() override;
    // The device check: the expected maker and protocol versions this
    // application supports; throws PelikoError.
    void checkVersion() const;
    // The information sequence after a connection; `completion` runs once when it ends normally.
    void doBaseTask(std::function<void()> completion);

    // One support-function information request each, under the common error
    // policy. sendError: a recognised failure is also reported as a closing
    // task error; isPrinting: a print is under way, so a busy printer is expected.
    void getPrinterInfo(bool sendError, bool isPrinting, Completion completion);
    // The printer status while a print runs, as getPrinterInfo(false, true),
    // except that a reply the link itself cannot use (no frame, a damaged
    // one, another command's or another information type's) is no result of
    // the printer: `unusableReply` runs in place of the completion, and
    // nothing is reported.
    void pollPrinterInfo(Completion completion, std::function<void()> unusableReply);
    void getPrintableImageInfo(Completion completion);
    void getBatteryInfo(bool sendError, Completion completion);
    void getCameraInfo(Completion completion);
    // The connection-settings request.
    void bleConnectSettings(Completion completion);

    // Writes a request through the central's data channel, as this task's;
    // the handler gets the printer's reply. Nothing is written without a
    // channel, nor when the task may no longer write.
    void send(Request& request, ReplyHandler handler);
    // A task that has reported a closing error writes nothing more.
    bool mayWrite() const override { return !hasReportedClosingError_; }

    // Reports a task error, saying whether it closes the task. A closing one
    // lets the task's requests go and, when this task is the service's task,
    // clears that task; the task sends nothing more. Only a step that asks
    // again reports one that does not close: every task error leaves either a
    // closed task or a request to come.
    void taskErrorDelegate(bool closeTask, const PelikoError& taskError) override;
    void endTaskDelegate();
    void startTaskDelegate();
    void taskRunningDelegate(int progress);
    // The normal end: the task's requests are let go and the service's task
    // is cleared, then the end is reported with `kind`.
    void closeTask(PelikoTask kind);

protected:
    bool hasReportedClosingError() const { return hasReportedClosingError_; }
    // A task that is used again after a closing error, as the camera upload
    // poller is for every poll and download, sends again from here on.
    void allowSendingAgain() { hasReportedClosingError_ = false; }
    PelikoService& service() const { return service_; }
    BTConnectionService& central() const;
    bool isPrinterConnected() const;

    template <typename Derived>
    std::shared_ptr<Derived> self() {
        return std::static_pointer_cast<Derived>(shared_from_this());
    }

    // Every step reads its reply here: parsed, validated and checked to answer
    // `command` (see ReplyReading). A usable reply is handed back; any other
    // meets `refusal`, and nothing is handed back.
    template <typename Reply, typename Parse>
    std::optional<Reply> acceptReply(const std::optional<SID>& command, Refusal refusal, Parse&& parse) {
        ReplyReading<Reply> reading(command, std::forward<Parse>(parse));
        if (!reading.isUsable()) {
            refuseReply(*reading.failure(), refusal);
            return std::nullopt;
        }
        return std::move(reading.reply());
    }
    // A reply the step cannot use, met as `refusal` says. Where the reply ends
    // the task, a printer busy with a print keeps it only when the step asks
    // again: `askAgainWhenBusy`, when given, runs after the printer's print
    // time, and the task error does not close. Without it a busy result closes
    // the task as any other failure does, since nothing would ever ask again.
    void refuseReply(const ReplyFailure& failure, Refusal refusal, std::function<void()> askAgainWhenBusy = {});

    // A reply the step cannot use ends the step without a report, and stale
    // replies are expected there: the step's request stays awaited, so that
    // the right reply still continues the chain, until its own time-out, when
    // the task times out as with a silent printer.
    void awaitAnotherReply();
    // A part of a reply that comes in several notifications arrived: the rest
    // is awaited for a whole time-out from now, so the task times out 15 s
    // after the last part rather than waiting for ever for a frame that never
    // completes.
    void watchForTheRestOfTheReply();
    // For a printer busy with a print: the watchdog's count starts again, and
    // `again` runs after the printer's print time, through the event loop.
    void retryAfterPrintTime(std::function<void()> again);

    // The base sequence's first reply arrived.
    virtual void firstInformationReplyReceived() {}
    // Whether each information reply that updates a record reports the end
    // of an information; a task that reports its own end once says no.
    virtual bool reportsEndOfEachInformation() const { return true; }
    // A printer-status reply has just been read into the printer's record.
    virtual void printerStatusRead(const PelikoPrinterInfo&) {}

private:
    enum class InformationRequest { printableImage, battery, printerStatus, cameraStatus };
    struct InformationCall {
        InformationRequest request;
        bool sendError;
        bool isPrinting;
        Completion completion;
        // Set by pollPrinterInfo() only.
        std::function<void()> unusableReply;
    };

    // The base sequence: each reply handler moves the step state on and runs
    // the next step. The sequence's completion travels with its steps, and
    // runs at most once.
    using SequenceEnd = std::shared_ptr<std::function<void()>>;
    void step(const SequenceEnd& end);
    void versionsReplied(const std::optional<Bytes>& data, const SequenceEnd& end);
    void deviceInformationReplied(const std::optional<Bytes>& data, const SequenceEnd& end);
    void supportFunctionReplied(const std::optional<Bytes>& data, const SequenceEnd& end);
    void askNextSupportFunction(std::uint8_t type, const SequenceEnd& end);

    // The information requests.
    static SUPPORT_FUNCTION_INFO_TYPE selectorOf(InformationRequest request);
    void requestInformation(InformationCall call);
    void informationReplied(const InformationCall& call, const std::optional<Bytes>& data);
    void updateRecords(InformationRequest request, const SupportFunctionInfoRespose& reply);
    void checkRecords(const InformationCall& call) const;
    void informationFailed(const InformationCall& call, const SupportFunctionInfoRespose& reply,
                           const PelikoError& failure);
    // A failure of an information request that closes nothing, for the completion.
    void handToCompletion(const InformationCall& call, const PelikoError& failure);
    void connectSettingsReplied(const std::optional<Bytes>& data, const Completion& completion);
    void reportEndOfInformation();
    // The task has ended: the printer's answers to its requests go to nobody.
    void letRequestsGo();

    PelikoService& service_;
    // The service code of the base sequence's next step.
    SID sid_ = SID::SUPPORT_FUNCTION_AND_VERSION_INFO;
    bool hasReportedClosingError_ = false;
};

} // namespace peliko
