#pragma once

#include "Image.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>

namespace peliko {

// A job file larger than this is not read.
constexpr std::int64_t kMaximumJobFileSize = 256LL * 1024 * 1024;

// The whole job file; empty when it cannot be read or is larger than
// kMaximumJobFileSize.
QByteArray readJobFile(const QString& path);

// A PDF's one page as drawn, and the page's size in points.
struct DrawnPage {
    Image image;
    QSizeF pagePoints;
};

// The one page of a PDF drawn on white at one pixel per point after scaling
// by 1 / s, s = min(page width / targetWidth, page height / targetHeight)
// (each side truncated to whole pixels), then passed through a JPEG at the
// default quality. Prints the page size on standard output first. Nothing
// when the bytes are no PDF, are locked, hold other than one page, exceed
// kMaximumJobFileSize, or when the raster would be empty or larger than the
// pipeline's raster bounds.
std::optional<DrawnPage> drawPage(const QByteArray& pdfData, int targetWidth, int targetHeight);

// drawPage's picture alone.
std::optional<Image> convertToJpeg(const QByteArray& pdfData, int targetWidth, int targetHeight);

} // namespace peliko
