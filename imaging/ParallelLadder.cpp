#include "ParallelLadder.h"

#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace peliko {
namespace {

// A photograph of the film fits within the first four qualities; more
// encodings at once would mostly take processor time from other work.
constexpr int kMostEncodingsAtOnce = 4;

// One search, shared by the threads that take part in it.
class Search {
public:
    Search(const JpegEncoder& encoder, std::int64_t requiredSize)
        : encoder_(encoder), requiredSize_(requiredSize), stop_(compressionLadder().size()) {}

    // Encodes candidates in ladder order while one is left that comes before
    // every candidate known to fit. A helper that starts after that returns
    // without touching the encoder, which may be gone by then.
    void run() {
        const std::vector<double>& ladder = compressionLadder();
        std::unique_lock lock(mutex_);
        while (next_ < stop_) {
            const std::size_t index = next_++;
            ++running_;
            lock.unlock();
            std::optional<QByteArray> data;
            std::exception_ptr error;
            try {
                data = encoder_.encode(ladder[index]);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            --running_;
            const bool fits = data && data->size() <= requiredSize_;
            if ((fits || error) && index < stop_) {
                stop_ = index;
                stopData_ = fits ? std::move(data) : std::nullopt;
                stopError_ = error;
            }
            if (running_ == 0) {
                idle_.notify_all();
            }
        }
    }

    // After the caller's own run(): waits for the candidates still being
    // encoded, then gives the outcome of the first that fits (or threw).
    std::optional<LadderEncoding> outcome() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return running_ == 0; });
        if (stopError_) {
            std::rethrow_exception(stopError_);
        }
        if (!stopData_) {
            return std::nullopt;
        }
        return LadderEncoding{compressionLadder()[stop_], std::move(*stopData_)};
    }

private:
    const JpegEncoder& encoder_;
    const std::int64_t requiredSize_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::size_t next_ = 0;
    std::size_t stop_;
    int running_ = 0;
    std::optional<QByteArray> stopData_;
    std::exception_ptr stopError_;
};

} // namespace

const std::vector<double>& compressionLadder() {
    static const std::vector<double> ladder = [] {
        std::vector<double> factors;
        for (double quality = 1.0; quality >= 0.01;) {
            factors.push_back(quality);
            if (quality > 0.2) {
                quality -= 0.05;
            } else if (quality > 0.1) {
                quality -= 0.02;
            } else {
                quality -= 0.01;
            }
        }
        return factors;
    }();
    return ladder;
}

std::optional<LadderEncoding> firstFittingEncoding(const JpegEncoder& encoder, std::int64_t requiredSize) {
    const auto search = std::make_shared<Search>(encoder, requiredSize);
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::min(pool->maxThreadCount(), kMostEncodingsAtOnce) - 1;
    for (int helper = 0; helper < helpers; ++helper) {
        pool->start([search] { search->run(); });
    }
    search->run();
    return search->outcome();
}

} // namespace peliko
