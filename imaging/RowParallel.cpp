/*
 * Splits a range of rows into small bands and shares them between the calling thread and the
 * global pool. Threads claim bands from an atomic counter, then add what they finished to a total
 * under the mutex, and the caller returns once that total equals the band count. Helpers share
 * ownership of the Bands object, so one that starts late still finds a valid counter.
 */
#include "RowParallel.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace peliko {
namespace {

constexpr int kRowsPerBand = 4;

struct Bands {
    Bands(int rowCount, const std::function<void(int, int)>& work)
        : rowCount(rowCount), count((rowCount + kRowsPerBand - 1) / kRowsPerBand), work(work) {}

    // Takes bands until none is left. A helper that starts after the last
    // band was taken returns here without touching the work.
    void run() {
        int finished = 0;
        for (int band = next.fetch_add(1); band < count; band = next.fetch_add(1)) {
            const int firstRow = band * kRowsPerBand;
            // The last band may be short: 10 rows make (10 + 3) / 4 = 3 bands, the third being
            // rows 8 and 9.
            work(firstRow, std::min(firstRow + kRowsPerBand, rowCount));
            ++finished;
        }
        if (finished > 0) {
            const std::lock_guard lock(mutex);
            done += finished;
            if (done == count) {
                allDone.notify_all();
            }
        }
    }

    void waitForAll() {
        std::unique_lock lock(mutex);
        allDone.wait(lock, [this] { return done == count; });
    }

    const int rowCount;
    const int count;
    // Refers to the caller's function, so it is used only after claiming a band, while the caller
    // is still waiting.
    const std::function<void(int, int)>& work;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    int done = 0;
};

} // namespace

void forEachRowBand(int rowCount, const std::function<void(int firstRow, int endRow)>& work) {
    if (rowCount <= 0) {
        return;
    }
    const auto bands = std::make_shared<Bands>(rowCount, work);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::min(pool->maxThreadCount(), bands->count) - 1;
    for (int helper = 0; helper < helpers; ++helper) {
        pool->start([bands] { bands->run(); });
    }
    bands->run();
    bands->waitForAll();
}

} // namespace peliko
