/*
 * Turns the bytes of an X window dump into a QImage in one pass, with no state kept between calls.
 * The header words are checked first, then the place of the pixels is worked out from the header's
 * length and colour table, and last the lines are copied in whichever byte order the header
 * states. The order matters: the size check lets the header be read, and the extent check lets the
 * pixels be read.
 */
#include "XwdImage.h"

#include <QtEndian>

#include <cstdint>

namespace peliko::test {
namespace {

// Fields of the dump's header, 32-bit words, most significant byte first.
enum Field {
    kHeaderSize = 0,
    kPixmapFormat = 2,
    kWidth = 4,
    kHeight = 5,
    kByteOrder = 7,
    kBitsPerPixel = 11,
    kBytesPerLine = 12,
    kRedMask = 14,
    kGreenMask = 15,
    kBlueMask = 16,
    kColourCount = 19,
    // Not a field but the number of header words needed: 25 words of 4 bytes, so a dump under 100
    // bytes is refused.
    kFieldCount = 25,
};
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kLeastSignificantByteFirst = 0;
constexpr qsizetype kColourEntryBytes = 12;

// Reads without a bounds check, so the caller must have checked the dump's size. kWidth, for
// example, is word 4 and begins at byte 16.
std::uint32_t field(const QByteArray& dump, Field index) {
    return qFromBigEndian<std::uint32_t>(dump.constData() + 4 * index);
}

} // namespace

QImage imageFromXwd(const QByteArray& dump) {
    // The size test stands first because || stops there, before a word past the end is read. The
    // masks demand the layout 0xRRGGBB, which lets a pixel be copied later without shifting its
    // channels.
    if (dump.size() < 4 * kFieldCount || field(dump, kPixmapFormat) != kZPixmap ||
        field(dump, kBitsPerPixel) != 32 || field(dump, kRedMask) != 0xFF0000u ||
        field(dump, kGreenMask) != 0xFF00u || field(dump, kBlueMask) != 0xFFu) {
        return {};
    }
    const qsizetype width = field(dump, kWidth);
    const qsizetype height = field(dump, kHeight);
    const qsizetype bytesPerLine = field(dump, kBytesPerLine);
    // The pixels follow the header and the colour table, so a header of 100 bytes with 256 colours
    // puts them at 100 + 256 * 12 = 3172. The count is widened before it is multiplied.
    const qsizetype start = static_cast<qsizetype>(field(dump, kHeaderSize)) +
                            static_cast<qsizetype>(field(dump, kColourCount)) * kColourEntryBytes;
    // A line may be longer than its pixels need, but not shorter: 300 pixels take at least 1200
    // bytes. An empty picture is refused too.
    if (width == 0 || height == 0 || bytesPerLine < 4 * width || start + bytesPerLine * height > dump.size()) {
        return {};
    }
    const bool littleEndian = field(dump, kByteOrder) == kLeastSignificantByteFirst;
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    for (qsizetype y = 0; y < height; ++y) {
        // Steps by the dump's line length, not by the width, so padding at a line's end is
        // skipped.
        const char* line = dump.constData() + start + y * bytesPerLine;
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (qsizetype x = 0; x < width; ++x) {
            const char* pixel = line + 4 * x;
            const std::uint32_t value =
                littleEndian ? qFromLittleEndian<std::uint32_t>(pixel) : qFromBigEndian<std::uint32_t>(pixel);
            // Format_RGB32 expects 0xFF in the top byte, which the masks leave without a colour.
            pixels[x] = 0xFF000000u | value;
        }
    }
    return image;
}

} // namespace peliko::test
