#pragma once

#include "platform/dispatch/Scheduler.h"

#include <QObject>

#include <unordered_map>

class QTimer;

namespace peliko {

// Precise QTimers on the event loop of the thread that made it (the main thread).
class QtScheduler final : public Scheduler {
public:
    QtScheduler() = default;
    ~QtScheduler() override;

    Clock::time_point now() const override { return Clock::now(); }
    TimerId schedule(Duration delay, std::function<void()> work) override;
    TimerId scheduleRepeating(Duration interval, std::function<void()> work) override;
    void cancel(TimerId id) override;

private:
    TimerId start(Duration interval, bool singleShot, std::function<void()> work);

    QObject context_;
    std::unordered_map<TimerId, QTimer*> timers_;
    TimerId nextId_ = 1;
};

} // namespace peliko
