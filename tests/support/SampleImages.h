#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

// Deterministic pictures and documents for the imaging tests and benchmarks.
namespace peliko::samples {

// A picture with the traits of a photograph: smooth gradients, hard-edged
// shapes and fine grain, the same on every run.
QImage photograph(int width, int height);

// A PDF of `pageCount` pages of `pagePoints` each, white, with a red block
// over the top-left quarter of every page and `picture` (when given) over the
// rest of the page's right half. Drawn without text, so it needs no fonts.
QByteArray pdf(QSizeF pagePoints, int pageCount = 1, const QImage& picture = {});

// The picture as PNG bytes, an input that is no JPEG.
QByteArray png(const QImage& image);

} // namespace peliko::samples
