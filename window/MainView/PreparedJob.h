#pragma once

#include "imaging/ColorAdjustment.h"
#include "window/MainView/PrintJob.h"

#include <QByteArray>
#include <QImage>

#include <functional>

namespace peliko {

// The print job as the start-up takes it over: the page read, and for a page
// of the film's size its first correction with the saved corrections. All of
// it is made away from the window, so it holds values only.
struct PreparedJob {
    PrintJob job;
    // The corrections the page was corrected with: those saved when the job was read.
    ColorAdjustment corrections;
    // The page with the saved corrections; empty without a page, for a page
    // not of the film's size, or when the correction yields nothing.
    QByteArray finalImageData;
    // The page as read, decoded; null whenever finalImageData is empty.
    QImage finalImage;

    // Reads the job with `readJob` and corrects its page with `corrections`.
    static PreparedJob prepare(const std::function<PrintJob()>& readJob, const ColorAdjustment& corrections);
};

} // namespace peliko
