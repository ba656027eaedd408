#pragma once

#include "link/Service/PrinterServiceHooks.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/Bytes.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace peliko {

class BTConnectionService;
class ImageRequest;
class Request;

// The data channel to the connected printer: it writes one request at a time
// to the printer's write characteristic, hands every notification to the one
// pending completion, and watches with a 1 s timer that an answer comes.
//
// The central makes it and keeps it; the channel reads the central's connected
// printer and write characteristic at each write and the printer service's
// running task when something goes wrong. Its watchdog holds it weakly.
class BTDataService final : public std::enable_shared_from_this<BTDataService> {
public:
    // The printer's reply (absent when the platform gives none) and an error, if any.
    using Completion = std::function<void(const std::optional<Bytes>& data, std::exception_ptr error)>;
    // What a completion works on, kept alive as long as the completion is
    // stored and while it runs. A completion that holds a plain pointer to
    // its owner instead of a shared one fits std::function's own storage, so
    // that a write and an answer allocate nothing for it; one that keeps its
    // owner itself passes none.
    using Owner = std::shared_ptr<const void>;

    static constexpr double kDefaultTimeout = 15.0;
    // Seconds without an answer before the running task times out; the camera
    // firmware update changes it for every channel.
    static inline double timeout = kDefaultTimeout;

    BTDataService(BTConnectionService& central, PrinterServiceHooks& printerService);
    ~BTDataService();

    BTDataService(const BTDataService&) = delete;
    BTDataService& operator=(const BTDataService&) = delete;

    // (Re)starts the watchdog from now; `count` carries over.
    void startTimer();
    void resetTimer(bool resetCount);
    // Watches again for an answer to the last write, after a reply the task
    // could not use: the ticks keep that write's phase, so the time-out still
    // falls `timeout` seconds after the write. Nothing without a write.
    void resumeTimer();
    void writeRequestToDevice(Request& request, Completion completion, Owner owner = nullptr);
    // Writes bytes as they are: a piece of a long frame.
    void writeDataToDevice(const Bytes& data, Completion completion, Owner owner = nullptr);
    // A notification from the printer: the watchdog stops and the pending
    // completion, which stays in place, gets it.
    void answer(const std::optional<Bytes>& value, const BluetoothError& error);
    // No completion waits any more; its owner is let go.
    void clearCompletion();

    bool isWatching() const { return isWatching_; }
    bool hasCompletion() const { return static_cast<bool>(completion_); }
    // A request written has had no answer yet; the idle poll may have more
    // than one unanswered.
    bool isAwaitingAnswer() const { return unanswered_ > 0; }
    // The requests written so far will have no answer waited for: the link
    // gave up on them, lost the printer, or a new task takes the channel over.
    void dropUnanswered();

    // Ticks waited while the information task has no first reply yet.
    double count = 0;
    std::optional<Scheduler::Clock::time_point> lastRequestSentDate;

private:
    // `endsRequest`: the value is a whole request or the last piece of one.
    void writeData(const Bytes& value, bool endsRequest);
    // Tells the printer service when no answer is awaited any more.
    void answersSettled();
    // Watches from now on, ticking first at `firstTick`, then every second.
    void watchFrom(Scheduler& scheduler, Scheduler::Clock::time_point firstTick);
    void armTimer();
    void timerFired();
    void cancelTimer();
    void tick();
    void timeOut();
    bool printerIsConnected() const;

    void store(Completion completion, Owner owner);

    BTConnectionService& central_;
    PrinterServiceHooks& printerService_;
    Completion completion_;
    Owner completionOwner_;
    bool isWatching_ = false;
    // Requests written whose answer has not come.
    std::size_t unanswered_ = 0;
    Scheduler::Clock::time_point nextTick_;
    // The one pending timer, kept while the channel does not watch (see watchFrom()).
    Scheduler* timerScheduler_ = nullptr;
    std::optional<Scheduler::TimerId> timer_;
    Scheduler::Clock::time_point timerDue_;
};

// Writes a long data frame through the central's data channel in pieces of
// the connection's write length, the completion with the last piece only;
// nothing is written without a channel.
void sendData(BTConnectionService& central, ImageRequest& request, BTDataService::Completion completion,
              BTDataService::Owner owner = nullptr);

} // namespace peliko
