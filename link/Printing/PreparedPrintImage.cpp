#include "PreparedPrintImage.h"

#include "core/RequestError.h"
#include "imaging/FilmCanvas.h"
#include "link/Printing/PrintLookUp.h"

namespace peliko {

std::optional<PreparedPrintImage> preparePrintImage(const Image& canvas, double compressionSizeInKb,
                                                    const std::optional<QString>& tableFile) {
    PreparedPrintImage prepared;
    std::optional<Image> looked;
    if (tableFile) {
        // Stamped before it is read: a table replaced meanwhile leaves a stamp
        // that no longer matches, never a look-up in the new table filed
        // under the old one.
        prepared.table = TableFileStamp::of(*tableFile);
        if (!prepared.table) {
            return std::nullopt;
        }
        try {
            looked.emplace(printLookUp(canvas, tableFile));
        } catch (const RequestError&) {
            return std::nullopt;
        }
    }
    prepared.jpeg = sizeLimitedJpeg(looked ? *looked : canvas, compressionSizeInKb, kFilmWidth, kFilmHeight);
    if (!prepared.jpeg.bytes) {
        return std::nullopt;
    }
    return prepared;
}

} // namespace peliko
