/*
 * Reads a job file into memory and turns a one-page PDF into a raster picture. drawPage loads the
 * document, reports the page size, derives one scale from the page and the target, lets poppler
 * render, and then sends the picture through flattening and a JPEG round trip. The raster bounds
 * are checked before rendering, so an oversized page is turned away before its pixels are
 * allocated. Failure is an empty byte array or nothing, so readJobFile gives the same answer for
 * an empty file as for an unreadable one.
 */
#include "PdfPage.h"

#include "DecimalText.h"
#include "JpegCodec.h"
#include "RasterBounds.h"

#include <QFile>
#include <QPainter>

#include <poppler-qt6.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace peliko {
namespace {

constexpr qint64 kReadChunk = 1024 * 1024;
constexpr double kPointsPerInch = 72.0;

// A value that may be absent, as the page-size lines have always shown it.
std::string optionalText(const std::optional<double>& value) {
    return value ? "Optional(" + shortestDecimal(*value) + ")" : std::string("nil");
}

// Clamped first, so that no size converts out of range.
std::int64_t wholePixels(double size) { return static_cast<std::int64_t>(std::fmin(size, 0x1p62)); }

// JPEG keeps no alpha, so transparent areas are merged with white before encoding. An opaque page
// is returned as it is.
QImage flattenedOnWhite(const QImage& page) {
    if (!page.hasAlphaChannel()) {
        return page;
    }
    QImage flat(page.size(), QImage::Format_RGBX8888);
    flat.fill(Qt::white);
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before flat is returned.
    QPainter(&flat).drawImage(0, 0, page);
    return flat;
}

} // namespace

QByteArray readJobFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumJobFileSize) {
        return {};
    }
    QByteArray bytes;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kReadChunk);
        // The limit is checked again here because the file may grow after the size check above. An
        // empty chunk before the end counts as a failed read, and the part already read is
        // dropped.
        if (chunk.isEmpty() || bytes.size() + chunk.size() > kMaximumJobFileSize) {
            return {};
        }
        bytes += chunk;
    }
    return bytes;
}

std::optional<DrawnPage> drawPage(const QByteArray& pdfData, int targetWidth, int targetHeight) {
    std::unique_ptr<Poppler::Document> document;
    if (pdfData.size() <= kMaximumJobFileSize) {
        document = Poppler::Document::loadFromData(pdfData);
    }
    // A locked document is asked nothing more: poppler reads past its lock
    // (the page count of one with a user password ends the process).
    if (document && document->isLocked()) {
        document.reset();
    }
    // Declared after document, so it is destroyed before the document it came from.
    const std::unique_ptr<Poppler::Page> page = document && document->numPages() > 0 ? document->page(0) : nullptr;
    std::optional<double> pageWidth;
    std::optional<double> pageHeight;
    if (page) {
        pageWidth = page->pageSizeF().width();
        pageHeight = page->pageSizeF().height();
    }
    std::cout << "pdf width :  " << optionalText(pageWidth) << '\n'
              << "pdf Height :  " << optionalText(pageHeight) << std::endl;
    if (!page || document->numPages() != 1 || targetWidth <= 0 || targetHeight <= 0) {
        return std::nullopt;
    }

    // The smaller ratio makes the raster cover the target: a 600 x 900 point page for a 300 x 300
    // target gives min(2, 3) = 2 and a raster of 300 x 450.
    const double scale = std::min(*pageWidth / targetWidth, *pageHeight / targetHeight);
    const double scaledWidth = *pageWidth / scale;
    const double scaledHeight = *pageHeight / scale;
    // Written as a negation so that a NaN scale is refused along with zero and negative ones.
    if (!(scale > 0.0) || !std::isfinite(scaledWidth) || !std::isfinite(scaledHeight) ||
        !fitsRasterBounds(wholePixels(scaledWidth), wholePixels(scaledHeight))) {
        return std::nullopt;
    }
    const int width = static_cast<int>(scaledWidth);
    const int height = static_cast<int>(scaledHeight);

    // The page fills the raster exactly, each axis scaled on its own.
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // Resolution is per inch: 600 points drawn 300 pixels wide need 72 * 300 / 600 = 36. It is
    // worked out from the truncated sides, so the two axes can differ slightly.
    const QImage rendered = page->renderToImage(kPointsPerInch * width / *pageWidth,
                                                kPointsPerInch * height / *pageHeight, 0, 0, width, height);
    if (rendered.isNull()) {
        return std::nullopt;
    }
    const auto jpeg = JpegCodec::encode(Image(flattenedOnWhite(rendered)), JpegCodec::kDefaultQuality);
    std::optional<Image> image = jpeg ? JpegCodec::decode(*jpeg) : std::nullopt;
    if (!image) {
        return std::nullopt;
    }
    return DrawnPage{.image = std::move(*image), .pagePoints = QSizeF(*pageWidth, *pageHeight)};
}

std::optional<Image> convertToJpeg(const QByteArray& pdfData, int targetWidth, int targetHeight) {
    std::optional<DrawnPage> drawn = drawPage(pdfData, targetWidth, targetHeight);
    return drawn ? std::optional<Image>(std::move(drawn->image)) : std::nullopt;
}

} // namespace peliko
