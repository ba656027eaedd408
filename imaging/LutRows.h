#pragma once

#include "Image.h"
#include "RowParallel.h"

#include "core/RequestError.h"

#include <QtGlobal>

#include <cstdint>

namespace peliko {

// The look-up's one pass over the pixels, whatever holds the table.
// `entryOf(k)` is the output colour R' << 16 | G' << 8 | B' of the input
// colour k = R << 16 | G << 8 | B.

// Maps rows [firstRow, endRow) of a 4-byte-per-pixel buffer in place, on the
// calling thread; the fourth byte stays.
template <typename EntryOf>
void lookUpRows(std::uint8_t* pixels, int width, qsizetype bytesPerRow, int firstRow, int endRow,
                const EntryOf& entryOf) {
    for (int row = firstRow; row < endRow; ++row) {
        std::uint8_t* pixel = pixels + row * bytesPerRow;
        for (int column = 0; column < width; ++column, pixel += 4) {
            const std::uint32_t mapped = entryOf(static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]));
            pixel[0] = static_cast<std::uint8_t>(mapped >> 16);
            pixel[1] = static_cast<std::uint8_t>(mapped >> 8);
            pixel[2] = static_cast<std::uint8_t>(mapped);
        }
    }
}

// A new image with R, G, B of every pixel looked up as stored (premultiplied
// where there is alpha), in bands of rows. Throws RequestError "Invalid
// image" for an empty image.
template <typename EntryOf>
Image lookUpImage(const Image& image, const EntryOf& entryOf) {
    if (image.isNull()) {
        throw RequestError::Descrption("Invalid image");
    }
    Image result = image;
    std::uint8_t* const pixels = result.bits();
    forEachRowBand(result.height(), [&](int firstRow, int endRow) {
        lookUpRows(pixels, result.width(), result.bytesPerRow(), firstRow, endRow, entryOf);
    });
    return result;
}

} // namespace peliko
