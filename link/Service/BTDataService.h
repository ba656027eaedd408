#pragma once

#include "link/Service/PrinterServiceHooks.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/Bytes.h"
#include "protocol/Request.h"

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace peliko {

class BTConnectionService;
class ImageRequest;

// The data channel to the connected printer. The printer answers one request
// at a time, with one notification, so the channel keeps one request on the
// air: which it is, whose it is and until when its answer is awaited.
//
// - A request goes out at once when the air is free, or when it is its
//   writer's own next write: a piece of the frame under way, a request asked
//   again, the next step of the chain whose answer has just come. A request
//   of another writer waits for its turn, in order, until the one on the air
//   is answered or given up.
// - A notification answers the request on the air and goes to its
//   completion, once; the request is then no longer awaited, unless the
//   writer keeps awaiting because the reply was not one it could use, or
//   because the reply comes in parts. A notification when nothing is
//   awaited reaches no task: it is logged and dropped.
// - A request is given up `timeout` seconds after its own write, whatever
//   was answered meanwhile; the printer service decides what that ends. A
//   writer that ends lets its requests go.
//
// The central makes the channel and keeps it; the channel reads the
// central's connected printer and write characteristic at each write, and the
// printer service's running task when a write finds no printer and while the
// information fetch awaits its first reply. Its watchdog timer holds it weakly.
class BTDataService final : public std::enable_shared_from_this<BTDataService> {
public:
    // The printer's reply (absent when the platform gives none) and an error, if any.
    using Completion = std::function<void(const std::optional<Bytes>& data, std::exception_ptr error)>;
    // Whose a request is: the task or poller that wrote it, kept alive as
    // long as its request is on the air or waits for its turn. A completion
    // that holds a plain pointer to its writer instead of a shared one fits
    // std::function's own storage, so that a data packet's write and answer
    // allocate nothing for it. A request without a writer is nobody's.
    using Owner = std::shared_ptr<RunningTask>;
    // A write of raw bytes: the last (or only) piece of a frame, after which
    // an answer may come, or a leading piece of a longer one.
    enum class Piece { last, leading };

    static constexpr double kDefaultTimeout = 15.0;
    // Seconds a request is awaited after its write; the camera firmware
    // update changes it for every channel.
    static inline double timeout = kDefaultTimeout;

    BTDataService(BTConnectionService& central, PrinterServiceHooks& printerService);
    ~BTDataService();

    BTDataService(const BTDataService&) = delete;
    BTDataService& operator=(const BTDataService&) = delete;

    void writeRequestToDevice(Request& request, Completion completion, Owner owner = nullptr);
    // Writes bytes as they are: a whole frame, or a piece of a long one.
    void writeDataToDevice(const Bytes& data, Completion completion, Owner owner = nullptr, Piece piece = Piece::last);
    // A notification from the printer.
    void answer(const std::optional<Bytes>& value, const BluetoothError& error);

    // From the completion of `writer`'s request: the reply was not one the
    // step could use, and the request stays awaited until its own time-out.
    void keepAwaiting(const RunningTask& writer);
    // From the completion of `writer`'s request: a part of a reply that
    // comes in several notifications arrived, and the rest is awaited for
    // a whole time-out from now.
    void awaitTheRestOfTheReply(const RunningTask& writer);
    // `writer` has ended: its request is no longer awaited, and its writes
    // waiting for their turn are dropped.
    void letGo(const RunningTask& writer);
    // The printer went: no request can be answered any more, and none goes out.
    void giveUpEveryRequest();

    bool isAwaitingAnswer() const { return onTheAir_.has_value(); }
    // Writes of other writers waiting for the air.
    std::size_t waitingWrites() const { return waiting_.size(); }

    // Ticks waited while the information task has no first reply yet.
    double count = 0;

private:
    // The request the printer is answering.
    struct OnTheAir {
        Owner owner;
        Completion completion;
        // When its last write began; it is awaited `timeout` seconds from then.
        Scheduler::Clock::time_point writtenAt;
        // The frame's last piece has gone out, so an answer may come.
        bool isWhole = false;
    };
    // A write waiting for its turn: a request, built when it goes out so that
    // its line in the log falls where it is written, or a piece of a frame.
    struct WaitingWrite {
        Owner owner;
        Completion completion;
        std::optional<Request> request;
        Bytes data;
        Piece piece = Piece::last;
    };

    bool printerIsConnected() const;
    // Whether a write of `owner` must wait for another writer's request.
    bool mustWait(const Owner& owner) const;
    void refuseRequestWithoutPrinter();
    bool refusedWithoutPrinter(bool isRequest, const Completion& completion);
    void write(const Bytes& value, Piece piece, Owner owner, Completion completion);
    void sendWaitingWrites();
    // The air is free: the next waiting write goes out, and when none does,
    // the printer service hears that no answer is awaited.
    void airFreed();
    void giveUp();
    // The first information fetch starts again, from its first request.
    void askForInformationAgain();

    // The watchdog: while a request is on the air, a tick every second from its write.
    void startTimer();
    // Watches from now on, ticking first at `firstTick`, then every second.
    void watchFrom(Scheduler& scheduler, Scheduler::Clock::time_point firstTick);
    void armTimer();
    void timerFired();
    void cancelTimer();
    void tick();

    BTConnectionService& central_;
    PrinterServiceHooks& printerService_;
    std::optional<OnTheAir> onTheAir_;
    std::deque<WaitingWrite> waiting_;
    // While a notification is handed to its completion: the request it
    // answers, until the step keeps awaiting it or ends, and whose it is.
    bool isAnswering_ = false;
    std::optional<OnTheAir> answering_;
    const RunningTask* answeringWriter_ = nullptr;
    Scheduler::Clock::time_point nextTick_;
    // The one pending timer, kept while nothing is on the air (see watchFrom()).
    Scheduler* timerScheduler_ = nullptr;
    std::optional<Scheduler::TimerId> timer_;
    Scheduler::Clock::time_point timerDue_;
};

// Writes a long data frame through the central's data channel in pieces of
// the connection's write length, as one request whose completion comes with
// the last piece; nothing is written without a channel.
void sendData(BTConnectionService& central, ImageRequest& request, BTDataService::Completion completion,
              BTDataService::Owner owner = nullptr);

} // namespace peliko
