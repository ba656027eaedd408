/*
 * Makes the print image in the background and brings it back to the main thread. Each settings
 * change takes a new number, which is compared before the costly work and again before the result
 * is kept. The kept image carries the source it was made from, and that source decides whether it
 * still fits.
 */
#include "PrintPreparation.h"

#include "core/Model/ImageSettings.h"
#include "core/Resources.h"
#include "imaging/Peliko3DLut.h"
#include "window/PrintBar/PrintCanvas.h"

namespace peliko {

PrintPreparation::PrintPreparation(const ImageSettings& settings, Print print, QObject* parent)
    : PrintPreparation(settings, print, Starter{}, parent) {}

PrintPreparation::PrintPreparation(const ImageSettings& settings, Print print, Starter start, QObject* parent)
    : QObject(parent), settings_(settings), print_(print), start_(std::move(start)) {
    if (!start_) {
        // One thread makes preparations queue up, so overtaken ones are skipped when their turn
        // comes.
        pool_.setMaxThreadCount(1);
        start_ = [this](std::function<void()> preparation) { pool_.start(std::move(preparation)); };
    }
    connect(&settings, &ImageSettings::finalImageDataChanged, this, &PrintPreparation::prepare);
    connect(&settings, &ImageSettings::selectedImageQualityChanged, this, &PrintPreparation::prepare);
    prepare();
}

PrintPreparation::~PrintPreparation() {
    // Nothing queued later is wanted now.
    ++newest_;
    // A running preparation still uses print_ and posts to this object, so it has to end first.
    pool_.waitForDone();
}

PrintPreparation::Source PrintPreparation::currentSource() const {
    return {settings_.finalImageData(), settings_.selectedImageQuality() == ImageQuality::Rich};
}

// A settings change does not clear kept_; comparing the sources is what rules out an outdated
// print.
const PreparedPrintImage* PrintPreparation::preparedForCurrentSettings() const {
    return kept_ && kept_->source == currentSource() ? &kept_->print : nullptr;
}

void PrintPreparation::prepare() {
    // Counted before the early returns, so that a change to an empty image also retires the
    // preparation under way.
    const std::uint64_t number = ++newest_;
    Source source = currentSource();
    if (source.corrected.isEmpty()) {
        return;
    }
    const std::optional<QString> tableFile =
        source.rich ? resourcePath(QLatin1String(Peliko3DLut::kResourceName)) : std::nullopt;
    if (source.rich && !tableFile) {
        return;
    }
    start_([this, number, source = std::move(source), tableFile] {
        if (newest_ != number) {
            return;
        }
        const PrintCanvas canvas = printCanvas(source.corrected, print_.degrees);
        std::optional<PreparedPrintImage> print =
            canvas.image ? preparePrintImage(*canvas.image, print_.compressionSizeInKb, tableFile) : std::nullopt;
        // kept_ has no lock, so it is only touched on this object's own thread.
        QMetaObject::invokeMethod(
            this,
            [this, number, source = std::move(source), print = std::move(print)]() mutable {
                keep(number, std::move(source), std::move(print));
            },
            Qt::QueuedConnection);
    });
}

void PrintPreparation::keep(std::uint64_t number, Source source, std::optional<PreparedPrintImage> print) {
    // A change may have come during the work: result 3 is dropped once newest_ is 4.
    if (number != newest_ || !print) {
        return;
    }
    kept_ = Kept{std::move(source), std::move(*print)};
    emit prepared();
}

} // namespace peliko
