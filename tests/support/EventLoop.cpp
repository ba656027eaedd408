/*
 * Drives the Qt event loop by hand, either until it has nothing left to do or until a condition
 * holds.
 */
#include "EventLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace peliko::test {
namespace {
// A guard against work that keeps posting itself for ever.
constexpr int kMaximumPasses = 100000;
} // namespace

void settleEvents() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
    // A thread without a dispatcher has no events to settle.
    if (dispatcher == nullptr) {
        return;
    }
    for (int pass = 0; pass < kMaximumPasses; ++pass) {
        QCoreApplication::sendPostedEvents();
        if (!dispatcher->processEvents(QEventLoop::AllEvents)) {
            return;
        }
    }
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of zero.
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

} // namespace peliko::test
