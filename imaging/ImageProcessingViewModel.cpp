/*
 * Hands each correction to a starter and brings its result back through the event loop to
 * deliver(), which decides by number whether it is still wanted. Both counters are touched only by
 * calls on the object's own thread, so they need no lock. A direct write takes a number too, which
 * outdates everything queued before it.
 */
#include "ImageProcessingViewModel.h"

#include "ImageProcessing.h"

namespace peliko {

ImageProcessingViewModel::ImageProcessingViewModel(QObject* parent) : ImageProcessingViewModel(PassStarter{}, parent) {}

ImageProcessingViewModel::ImageProcessingViewModel(PassStarter startPass, QObject* parent)
    : QObject(parent), startPass_(std::move(startPass)) {
    if (!startPass_) {
        startPass_ = [this](std::function<void()> pass) { pool_.start(std::move(pass)); };
    }
}

// A running pass still uses this object to post its result, so the pool has to finish before any
// member goes.
ImageProcessingViewModel::~ImageProcessingViewModel() { pool_.waitForDone(); }

void ImageProcessingViewModel::updateFinalImageData(const ColorAdjustment& colorValues, FinalImageStore& imageSettings,
                                                    const QByteArray& imageData) {
    const std::uint64_t pass = ++lastNumber_;
    startPass_([this, pass, colorValues, &imageSettings, imageData] {
        auto result = ImageProcessing::adjustImage(imageData, colorValues);
        QMetaObject::invokeMethod(
            this, [this, pass, &imageSettings, result = std::move(result)] { deliver(pass, imageSettings, result); },
            Qt::QueuedConnection);
    });
}

void ImageProcessingViewModel::setFinalImageData(FinalImageStore& imageSettings, const QByteArray& imageData) {
    storedNumber_ = ++lastNumber_;
    imageSettings.setFinalImageData(imageData);
    emit passesSettled();
}

void ImageProcessingViewModel::deliver(std::uint64_t pass, FinalImageStore& imageSettings,
                                       const std::optional<QByteArray>& result) {
    // With passes 1 and 2 queued and 2 finishing first, storedNumber_ becomes 2 and the late 1 is
    // dropped here.
    if (pass < storedNumber_) {
        return;
    }
    storedNumber_ = pass;
    // A failed pass also counts as stored; otherwise hasPendingPass() would stay true after it.
    imageSettings.setFinalImageData(result ? *result : imageSettings.finalImageData());
    if (!hasPendingPass()) {
        emit passesSettled();
    }
}

} // namespace peliko
