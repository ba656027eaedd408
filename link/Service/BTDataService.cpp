#include "BTDataService.h"

#include "core/Log.h"
#include "link/Service/BTConnectionService.h"
#include "protocol/Data/Request/ImageRequests.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace peliko {
namespace {

constexpr Scheduler::Duration kTick{1000};
constexpr double kFirstFetchTicks = 30;

PelikoError noPrinter() { return PelikoError(PelikoErrorCode::FAIL_TO_CONNECT); }

} // namespace

BTDataService::BTDataService(BTConnectionService& central, PrinterServiceHooks& printerService)
    : central_(central), printerService_(printerService) {}

BTDataService::~BTDataService() { cancelTimer(); }

bool BTDataService::printerIsConnected() const {
    return central_.connectedDevice && central_.connectedDevice->state() == PeripheralState::connected;
}

// The writer whose request is on the air, or whose answer is being handed
// over, goes on at once; everybody else takes their turn behind the writes
// already waiting.
bool BTDataService::mustWait(const Owner& owner) const {
    if (onTheAir_) {
        return onTheAir_->owner != owner;
    }
    if (isAnswering_ && answeringWriter_ == owner.get()) {
        return false;
    }
    return !waiting_.empty();
}

void BTDataService::refuseRequestWithoutPrinter() {
    if (const auto task = printerService_.task()) {
        task->taskErrorDelegate(true, noPrinter());
    }
}

// Nothing is written without a connected printer: a request ends the running
// task, a piece tells its completion why.
bool BTDataService::refusedWithoutPrinter(bool isRequest, const Completion& completion) {
    if (printerIsConnected()) {
        return false;
    }
    if (isRequest) {
        refuseRequestWithoutPrinter();
    } else if (completion) {
        completion(std::nullopt, std::make_exception_ptr(noPrinter()));
    }
    return true;
}

void BTDataService::writeRequestToDevice(Request& request, Completion completion, Owner owner) {
    if (refusedWithoutPrinter(true, completion)) {
        return;
    }
    if (mustWait(owner)) {
        waiting_.push_back({std::move(owner), std::move(completion), request, {}, Piece::last});
        return;
    }
    write(request.build(), Piece::last, std::move(owner), std::move(completion));
}

void BTDataService::writeDataToDevice(const Bytes& data, Completion completion, Owner owner, Piece piece) {
    if (refusedWithoutPrinter(false, completion)) {
        return;
    }
    if (mustWait(owner)) {
        waiting_.push_back({std::move(owner), std::move(completion), std::nullopt, data, piece});
        return;
    }
    write(data, piece, std::move(owner), std::move(completion));
}

void BTDataService::write(const Bytes& value, Piece piece, Owner owner, Completion completion) {
    if (!central_.writeCharacteristic) {
        Log::i("No write permission");
        // Nothing was written and no answer can come: the waiting task ends
        // here instead of never.
        refuseRequestWithoutPrinter();
        return;
    }
    // A new request, unless this piece goes on with the frame under way; a
    // writer that asks again before its answer came gives its earlier
    // request up for the new one.
    if (!onTheAir_ || onTheAir_->isWhole) {
        onTheAir_.emplace(OnTheAir{std::move(owner), nullptr, {}, false});
    }
    if (piece == Piece::last) {
        onTheAir_->completion = std::move(completion);
        onTheAir_->isWhole = true;
    }
    startTimer();
    if (central_.connectedDevice) {
        central_.connectedDevice->writeValue(value, central_.writeCharacteristic, WriteType::withoutResponse);
    } else {
        Log::i("Data write failed");
    }
}

void BTDataService::answer(const std::optional<Bytes>& value, const BluetoothError& error) {
    if (!onTheAir_ || !onTheAir_->isWhole) {
        Log::file("BC: no request awaits this notification; dropped: " + (value ? hexBytes(*value) : "(no value)"));
        return;
    }
    answering_ = std::exchange(onTheAir_, std::nullopt);
    isAnswering_ = true;
    answeringWriter_ = answering_->owner.get();
    // Copies, not the stored ones: while the completion runs, its step may
    // put the request back on the air or end its writer, and the copies keep
    // the completion, its writer and what it holds alive.
    const Owner writer = answering_->owner;
    const Completion pending = answering_->completion;
    if (pending) {
        pending(value, error ? std::make_exception_ptr(std::runtime_error(*error)) : nullptr);
    }
    answering_.reset();
    isAnswering_ = false;
    answeringWriter_ = nullptr;
    if (!onTheAir_) {
        airFreed();
    }
}

void BTDataService::keepAwaiting(const RunningTask& writer) {
    if (!answering_ || answering_->owner.get() != &writer || onTheAir_) {
        return;
    }
    onTheAir_ = std::exchange(answering_, std::nullopt);
    // Still the time-out of its own write, with the ticks in that write's phase.
    Scheduler& scheduler = Scheduler::shared();
    const auto sinceWrite = std::chrono::duration_cast<Scheduler::Duration>(scheduler.now() - onTheAir_->writtenAt);
    watchFrom(scheduler, scheduler.now() + (kTick - sinceWrite % kTick));
}

void BTDataService::awaitTheRestOfTheReply(const RunningTask& writer) {
    keepAwaiting(writer);
    if (onTheAir_ && onTheAir_->owner.get() == &writer) {
        startTimer();
    }
}

void BTDataService::letGo(const RunningTask& writer) {
    std::erase_if(waiting_, [&writer](const WaitingWrite& waiting) { return waiting.owner.get() == &writer; });
    if (answering_ && answering_->owner.get() == &writer) {
        answering_.reset();
    }
    if (onTheAir_ && onTheAir_->owner.get() == &writer) {
        onTheAir_.reset();
        // An answer under way frees the air itself once its completion has run.
        if (!isAnswering_) {
            airFreed();
        }
    }
}

void BTDataService::giveUpEveryRequest() {
    onTheAir_.reset();
    answering_.reset();
    waiting_.clear();
    count = 0;
    printerService_.noAnswerAwaited();
}

void BTDataService::sendWaitingWrites() {
    while (!waiting_.empty() && (!onTheAir_ || (!onTheAir_->isWhole && onTheAir_->owner == waiting_.front().owner))) {
        WaitingWrite next = std::move(waiting_.front());
        waiting_.pop_front();
        if (next.owner && !next.owner->mayWrite()) {
            continue;
        }
        if (refusedWithoutPrinter(next.request.has_value(), next.completion)) {
            continue;
        }
        write(next.request ? next.request->build() : next.data, next.piece, std::move(next.owner),
              std::move(next.completion));
    }
}

void BTDataService::airFreed() {
    sendWaitingWrites();
    if (!onTheAir_) {
        printerService_.noAnswerAwaited();
    }
}

void BTDataService::giveUp() {
    const Owner writer = std::exchange(onTheAir_, std::nullopt)->owner;
    printerService_.requestGivenUp(writer);
    if (!onTheAir_) {
        airFreed();
    }
}

void BTDataService::askForInformationAgain() {
    // The request is let go unanswered: the new fetch's first request takes its place.
    onTheAir_.reset();
    try {
        printerService_.getBasicInfo();
    } catch (const PelikoError&) {
        // A fetch that cannot start writes nothing; the link is free for what waits.
    }
    if (!onTheAir_) {
        airFreed();
    }
}

void BTDataService::startTimer() {
    Scheduler& scheduler = Scheduler::shared();
    onTheAir_->writtenAt = scheduler.now();
    watchFrom(scheduler, onTheAir_->writtenAt + kTick);
}

// Every write starts the watchdog afresh and nearly every write is answered
// within the second, so a timer stopped and made anew for each would cost
// more than the packet itself. Instead the one pending timer stays when the
// air is free; a new watch keeps it as long as it falls due no later than the
// first tick wanted, and when it fires early it moves itself to that tick.
// The ticks fall exactly where a fresh timer's would.
void BTDataService::watchFrom(Scheduler& scheduler, Scheduler::Clock::time_point firstTick) {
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
    if (!onTheAir_) {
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

void BTDataService::tick() {
    if (!printerIsConnected()) {
        return;
    }
    const auto task = printerService_.task();
    if (task && task == onTheAir_->owner && task->isAwaitingFirstInformationReply()) {
        if (count >= kFirstFetchTicks) {
            count = 0;
            giveUp();
        } else if (static_cast<long>(++count) % 2 == 0) {
            askForInformationAgain();
        }
        return;
    }
    count = 0;
    if (timerScheduler_->now() - onTheAir_->writtenAt >= Scheduler::seconds(timeout)) {
        giveUp();
    }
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
                                   nullptr, owner, BTDataService::Piece::leading);
    }
}

} // namespace peliko
