#include "BTDataService.h"

#include "core/Log.h"
#include "link/Service/BTConnectionService.h"
#include "protocol/Data/Request/ImageRequests.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace peliko {
namespace {

constexpr Scheduler::Duration kTick{1000};
constexpr double kFirstFetchTicks = 30;

} // namespace

BTDataService::BTDataService(BTConnectionService& central, PrinterServiceHooks& printerService)
    : central_(central), printerService_(printerService) {}

BTDataService::~BTDataService() { cancelTimer(); }

bool BTDataService::printerIsConnected() const {
    return central_.connectedDevice && central_.connectedDevice->state() == PeripheralState::connected;
}

void BTDataService::startTimer() {
    Scheduler& scheduler = Scheduler::shared();
    lastRequestSentDate = scheduler.now();
    watchFrom(scheduler, *lastRequestSentDate + kTick);
}

void BTDataService::resumeTimer() {
    if (!lastRequestSentDate) {
        return;
    }
    Scheduler& scheduler = Scheduler::shared();
    const auto sinceWrite = std::chrono::duration_cast<Scheduler::Duration>(scheduler.now() - *lastRequestSentDate);
    watchFrom(scheduler, scheduler.now() + (kTick - sinceWrite % kTick));
}

// Every write starts the watchdog afresh and nearly every write is answered
// within the second, so a timer stopped and made anew for each would cost
// more than the packet itself. Instead the one pending timer stays when the
// watchdog stops; a new watch keeps it as long as it falls due no later than
// the first tick wanted, and when it fires early it moves itself to that
// tick. The ticks fall exactly where a fresh timer's would.
void BTDataService::watchFrom(Scheduler& scheduler, Scheduler::Clock::time_point firstTick) {
    isWatching_ = true;
    nextTick_ = firstTick;
    if (timer_ && timerScheduler_ == &scheduler && timerDue_ <= nextTick_) {
        return;
    }
    cancelTimer();
    timerScheduler_ = &scheduler;
    armTimer();
}

void BTDataService::armTimer() {
    timerDue_ = nextTick_;
    const auto delay = std::chrono::ceil<Scheduler::Duration>(nextTick_ - timerScheduler_->now());
    timer_ = timerScheduler_->schedule(delay, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->timerFired();
        }
    });
}

void BTDataService::timerFired() {
    timer_.reset();
    if (!isWatching_) {
        return;
    }
    if (timerScheduler_->now() < nextTick_) {
        armTimer();
        return;
    }
    nextTick_ += kTick;
    armTimer();
    tick();
}

void BTDataService::cancelTimer() {
    if (timer_) {
        timerScheduler_->cancel(*timer_);
        timer_.reset();
    }
}

void BTDataService::resetTimer(bool resetCount) {
    // The pending timer lapses by itself (see watchFrom()).
    isWatching_ = false;
    if (resetCount) {
        count = 0;
    }
}

void BTDataService::store(Completion completion, Owner owner) {
    completion_ = std::move(completion);
    completionOwner_ = std::move(owner);
}

void BTDataService::clearCompletion() { store(nullptr, nullptr); }

void BTDataService::dropUnanswered() {
    unanswered_ = 0;
    answersSettled();
}

void BTDataService::answersSettled() {
    if (!isAwaitingAnswer()) {
        printerService_.noAnswerAwaited();
    }
}

void BTDataService::writeRequestToDevice(Request& request, Completion completion, Owner owner) {
    store(std::move(completion), std::move(owner));
    if (!printerIsConnected()) {
        if (const auto task = printerService_.task()) {
            task->taskErrorDelegate(true, PelikoError(PelikoErrorCode::FAIL_TO_CONNECT));
        }
        clearCompletion();
        return;
    }
    writeData(request.build(), true);
}

void BTDataService::writeDataToDevice(const Bytes& data, Completion completion, Owner owner) {
    store(std::move(completion), std::move(owner));
    if (printerIsConnected()) {
        // Only the last piece of a frame carries the completion.
        writeData(data, static_cast<bool>(completion_));
    } else if (completion_) {
        const Owner keptOwner = completionOwner_;
        const Completion pending = completion_;
        pending(std::nullopt, std::make_exception_ptr(PelikoError(PelikoErrorCode::FAIL_TO_CONNECT)));
    }
}

void BTDataService::writeData(const Bytes& value, bool endsRequest) {
    if (!central_.writeCharacteristic) {
        Log::i("No write permission");
        // Nothing was written and no answer can come: the waiting task ends
        // here instead of never.
        if (const auto task = printerService_.task()) {
            task->taskErrorDelegate(true, PelikoError(PelikoErrorCode::FAIL_TO_CONNECT));
        }
        return;
    }
    startTimer();
    if (endsRequest) {
        ++unanswered_;
    }
    if (central_.connectedDevice) {
        central_.connectedDevice->writeValue(value, central_.writeCharacteristic, WriteType::withoutResponse);
    } else {
        Log::i("Data write failed");
    }
}

void BTDataService::answer(const std::optional<Bytes>& value, const BluetoothError& error) {
    resetTimer(false);
    // A printer that answers one request twice leaves none unanswered, not fewer.
    if (unanswered_ > 0) {
        --unanswered_;
    }
    if (completion_) {
        // Copies, not the stored ones: the completion writes the next request,
        // which replaces the stored completion, or ends the task, which clears
        // it, while it runs; the copies keep it, its owner and what it holds alive.
        const Owner keptOwner = completionOwner_;
        const Completion pending = completion_;
        pending(value, error ? std::make_exception_ptr(std::runtime_error(*error)) : nullptr);
    }
    answersSettled();
}

void BTDataService::tick() {
    const auto elapsed = lastRequestSentDate ? timerScheduler_->now() - *lastRequestSentDate
                                             : Scheduler::Clock::duration::zero();
    if (!printerIsConnected()) {
        return;
    }
    const auto task = printerService_.task();
    if (task && task->isAwaitingFirstInformationReply()) {
        if (count >= kFirstFetchTicks) {
            count = 0;
            timeOut();
            return;
        }
        count += 1;
        if (static_cast<long>(count) % 2 == 0) {
            try {
                printerService_.getBasicInfo();
            } catch (const PelikoError&) {
                // A fetch that cannot start is asked for again two ticks later.
            }
        }
        return;
    }
    count = 0;
    if (elapsed >= Scheduler::seconds(timeout)) {
        timeOut();
        printerService_.timeOutUploadDownload();
        if (printerService_.hasIdleUploadPoller()) {
            printerService_.resumeCheckAudioMorvi();
        }
    }
}

void BTDataService::timeOut() {
    resetTimer(false);
    if (const auto task = printerService_.task()) {
        task->taskErrorDelegate(true, PelikoError(PelikoErrorCode::PELIKO_TIME_OUT_ERROR));
    }
    dropUnanswered();
}

void sendData(BTConnectionService& central, ImageRequest& request, BTDataService::Completion completion,
              BTDataService::Owner owner) {
    const Bytes& frame = request.build();
    const std::size_t length = frame.size();
    const std::size_t pieceLength = std::max<std::size_t>(central.mtu, 1);
    const auto channel = central.dataService;
    if (!channel) {
        return;
    }
    for (std::size_t start = 0;; start += pieceLength) {
        const std::size_t end = start + pieceLength;
        if (end >= length) {
            channel->writeDataToDevice(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(std::min(start, length)),
                                             frame.end()),
                                       std::move(completion), std::move(owner));
            return;
        }
        channel->writeDataToDevice(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(start),
                                         frame.begin() + static_cast<std::ptrdiff_t>(end)),
                                   nullptr);
    }
}

} // namespace peliko
