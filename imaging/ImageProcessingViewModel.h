#pragma once

#include "ColorAdjustment.h"
#include "FinalImageStore.h"

#include <QByteArray>
#include <QObject>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <optional>

namespace peliko {

// Runs the colour pane's corrections off the main thread and stores their
// results on it. Passes are numbered when they are queued; a result is stored
// only when no newer pass, and no newer direct write, has been stored before
// it, so the image kept is always that of the values set last, whatever order
// the passes finish in. Lives on the main thread; the store must outlive it.
class ImageProcessingViewModel final : public QObject {
    Q_OBJECT

public:
    // Where a pass runs. By default on a thread of the view model's own pool,
    // which the destructor waits for.
    using PassStarter = std::function<void(std::function<void()> pass)>;

    explicit ImageProcessingViewModel(QObject* parent = nullptr);
    explicit ImageProcessingViewModel(PassStarter startPass, QObject* parent = nullptr);
    ~ImageProcessingViewModel() override;

    // Queues a correction of imageData with the values given now; returns at
    // once. Its result, or the store's current image again when the bytes
    // give none, reaches imageSettings later on the main thread.
    void updateFinalImageData(const ColorAdjustment& colorValues, FinalImageStore& imageSettings,
                              const QByteArray& imageData);

    // Writes the final image at once; passes queued before it are outdated.
    void setFinalImageData(FinalImageStore& imageSettings, const QByteArray& imageData);

    // The pass queued last has not been stored yet: the final image is not
    // yet that of the values set last.
    bool hasPendingPass() const { return storedNumber_ < lastNumber_; }

signals:
    // The final image has become that of the values set last.
    void passesSettled();

private:
    void deliver(std::uint64_t pass, FinalImageStore& imageSettings, const std::optional<QByteArray>& result);

    PassStarter startPass_;
    std::uint64_t lastNumber_ = 0;
    std::uint64_t storedNumber_ = 0;
    QThreadPool pool_;
};

} // namespace peliko
