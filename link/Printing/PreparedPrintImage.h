#pragma once

#include "imaging/Image.h"
#include "imaging/SizeLimitedJpeg.h"
#include "link/Printing/TableFileStamp.h"

#include <QString>

#include <optional>

namespace peliko {

// The JPEG a print to a VEXA printer sends for an image, made before the
// print asks for it, with the log lines its making owes the print.
struct PreparedPrintImage {
    SizeLimitedJpeg jpeg;
    // The table file the image was looked up in, as it was before the look-up;
    // none when it was printed without the table.
    std::optional<TableFileStamp> table;
};

// What PelikoService::sendPrintImage would send for a film canvas on a VEXA
// printer, looked up first in the table file at `tableFile` when one is
// given. Thread-safe and silent: nothing is logged. Nothing when the table
// cannot be looked up in or no JPEG fits the limit, where the print itself
// fails.
std::optional<PreparedPrintImage> preparePrintImage(const Image& canvas, double compressionSizeInKb,
                                                    const std::optional<QString>& tableFile);

} // namespace peliko
