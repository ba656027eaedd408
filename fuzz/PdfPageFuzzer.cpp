#include "imaging/PdfPage.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <poppler-qt6.h>

#include <cstddef>
#include <cstdint>
#include <iostream>

namespace {

// Bounded: a job page is a small document, and the renderer's time grows with
// the input, not the verdict.
constexpr std::size_t kMaximumInput = 1 << 20;

void ignorePopplerMessage(const QString&, const QVariant&) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every input would otherwise print the renderer's complaints and the
    // page-size lines; the fuzzer's own report goes to standard error.
    Poppler::setDebugErrorFunction(ignorePopplerMessage, QVariant());
    std::cout.setstate(std::ios::badbit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaximumInput) {
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)peliko::convertToJpeg(bytes, 1260, 840);
    return 0;
}
