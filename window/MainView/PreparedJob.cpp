#include "PreparedJob.h"

#include "imaging/Image.h"
#include "imaging/ImageProcessing.h"

namespace peliko {

PreparedJob PreparedJob::prepare(const std::function<PrintJob()>& readJob, const ColorAdjustment& corrections) {
    PreparedJob prepared;
    prepared.job = readJob();
    // The start-up does nothing more with a page that is not of the film's size.
    if (prepared.job.isNotPELIKOVexaFilm) {
        return prepared;
    }
    prepared.finalImageData =
        ImageProcessing::adjustImage(prepared.job.imageData, corrections).value_or(QByteArray());
    if (!prepared.finalImageData.isEmpty()) {
        const std::optional<Image> decoded = Image::decode(prepared.job.imageData);
        prepared.finalImage = decoded ? decoded->toQImage() : QImage();
    }
    return prepared;
}

} // namespace peliko
