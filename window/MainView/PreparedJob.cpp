#include "PreparedJob.h"

#include "imaging/Image.h"
#include "imaging/ImageProcessing.h"

namespace peliko {

PreparedJob PreparedJob::prepare(const std::function<PrintJob()>& readJob, const ColorAdjustment& corrections) {
    PreparedJob prepared;
    prepared.job = readJob();
    prepared.corrections = corrections;
    // The start-up does nothing more with a page that is not of the film's size.
    if (prepared.job.isNotPELIKOVexaFilm) {
        return prepared;
    }
    // Decoded once: the correction works on a copy of the page as read.
    const std::optional<Image> decoded = Image::decode(prepared.job.imageData);
    if (!decoded) {
        return prepared;
    }
    prepared.finalImageData = ImageProcessing::adjustImage(*decoded, corrections).value_or(QByteArray());
    if (!prepared.finalImageData.isEmpty()) {
        prepared.finalImage = decoded->toQImage();
    }
    return prepared;
}

} // namespace peliko
