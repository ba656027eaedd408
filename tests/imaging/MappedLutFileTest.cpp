#include "imaging/MappedLutFile.h"
#include "imaging/Peliko3DLut.h"

#include "core/RequestError.h"

#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

namespace peliko {
namespace {

constexpr std::int64_t kTableBytes = MappedLutFile::kTableBytes;

// Record k of a table whose every byte tells its colour apart from its
// neighbours' (the unused first byte included, so that reading it would
// show): the bytes of mixed(k), lowest first.
std::uint32_t mixed(std::uint32_t k) { return k * 2654435761u ^ 0x9e3779b9u; }

std::uint8_t recordByte(std::int64_t k, int offset) {
    return static_cast<std::uint8_t>(mixed(static_cast<std::uint32_t>(k)) >> (8 * offset));
}

const QByteArray& mixedTable() {
    static const QByteArray records = [] {
        QByteArray bytes(kTableBytes, '\0');
        char* record = bytes.data();
        for (std::uint32_t k = 0; k < MappedLutFile::kRecordCount; ++k, record += 4) {
            const std::uint32_t word = qToLittleEndian(mixed(k));
            std::memcpy(record, &word, 4);
        }
        return bytes;
    }();
    return records;
}

// Every colour once: pixel k of a 4096 x 4096 picture is the colour k, its
// fourth byte the column's low byte.
Image everyColour() {
    QImage image(4096, 4096, QImage::Format_RGBX8888);
    for (std::uint32_t y = 0; y < 4096; ++y) {
        std::uint8_t* pixel = image.scanLine(static_cast<int>(y));
        for (std::uint32_t x = 0; x < 4096; ++x, pixel += 4) {
            const std::uint32_t k = y * 4096 + x;
            const std::uint32_t word = qToLittleEndian(k >> 16 | (k >> 8 & 0xFF) << 8 | (k & 0xFF) << 16 | x << 24);
            std::memcpy(pixel, &word, 4);
        }
    }
    return Image(image);
}

class MappedLutFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    QString write(const QString& name, const QByteArray& contents) {
        const QString path = folder_.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(out.write(contents), contents.size());
        return path;
    }

    QTemporaryDir folder_;
};

// The look-up reads each record where the file holds it, and gives every
// colour the bytes the table loaded into memory gives it.
TEST_F(MappedLutFileTest, EveryColourMapsToTheBytesOfItsRecord) {
    const QString path = write(QStringLiteral("table.bin"), mixedTable());
    const auto mapped = MappedLutFile::map(path);
    ASSERT_TRUE(mapped);
    const Image input = everyColour();
    const Image output = mapped->processLut(input);
    // Pixel k, read as a little-endian word, is R', G', B' of record k (its
    // bytes 1 to 3) and the fourth byte it came with.
    for (std::uint32_t y = 0; y < 4096; ++y) {
        const std::uint8_t* pixel = output.constBits() + y * output.bytesPerRow();
        for (std::uint32_t x = 0; x < 4096; ++x, pixel += 4) {
            std::uint32_t word = 0;
            std::memcpy(&word, pixel, 4);
            const std::uint32_t k = y * 4096 + x;
            if (qFromLittleEndian(word) != ((mixed(k) >> 8) | (x & 0xFF) << 24)) {
                FAIL() << "colour " << k;
            }
        }
    }

    Peliko3DLut loaded;
    ASSERT_EQ(loaded.loadLutFile(path), Peliko3DLut::kLoaded);
    ASSERT_EQ(loaded.loadedEntryCount(), Peliko3DLut::kEntryCount);
    EXPECT_TRUE(loaded.processLut(input).toQImage() == output.toQImage());
}

// Neighbours whose reds lie in different quarters of the table, in rows of
// several lengths, most of them ending inside whatever group of pixels the
// look-up takes at a time: each pixel gets its own record, whatever slice its
// neighbours need.
TEST_F(MappedLutFileTest, NeighboursOfDifferentSlicesEachGetTheirOwnRecord) {
    const QString path = write(QStringLiteral("table.bin"), mixedTable());
    const auto mapped = MappedLutFile::map(path);
    ASSERT_TRUE(mapped);
    Peliko3DLut loaded;
    ASSERT_EQ(loaded.loadLutFile(path), Peliko3DLut::kLoaded);
    for (const int width : {1, 63, 64, 65, 131}) {
        QImage scattered(width, 3, QImage::Format_RGBX8888);
        for (int y = 0; y < scattered.height(); ++y) {
            std::uint8_t* pixel = scattered.scanLine(y);
            for (int x = 0; x < width; ++x, pixel += 4) {
                const std::uint32_t word = qToLittleEndian(mixed(static_cast<std::uint32_t>(y * width + x)));
                std::memcpy(pixel, &word, 4);
            }
        }
        const Image input(scattered);
        EXPECT_TRUE(mapped->processLut(input).toQImage() == loaded.processLut(input).toQImage()) << width;
    }
}

struct FileCase {
    std::string name;
    std::int64_t size;
    bool maps;
};

void PrintTo(const FileCase& row, std::ostream* out) { *out << row.name; }

class TableFileSizeTest : public MappedLutFileTest, public testing::WithParamInterface<FileCase> {};

// Only a file that holds every record is a table; of a longer one the
// records beyond the last colour's are never read.
TEST_P(TableFileSizeTest, OnlyAWholeTableMaps) {
    const FileCase& c = GetParam();
    QByteArray contents = mixedTable().left(c.size);
    if (c.size > kTableBytes) {
        contents.append(QByteArray(c.size - kTableBytes, '\x5a'));
    }
    const auto mapped = MappedLutFile::map(write(QStringLiteral("table.bin"), contents));
    ASSERT_EQ(mapped.has_value(), c.maps);
    if (!c.maps) {
        return;
    }
    QImage corners(2, 1, QImage::Format_RGBX8888);
    corners.setPixel(0, 0, qRgb(0, 0, 0));
    corners.setPixel(1, 0, qRgb(255, 255, 255));
    const QImage looked = mapped->processLut(Image(corners)).toQImage();
    const std::int64_t last = MappedLutFile::kRecordCount - 1;
    EXPECT_EQ(looked.pixel(0, 0), qRgb(recordByte(0, 1), recordByte(0, 2), recordByte(0, 3)));
    EXPECT_EQ(looked.pixel(1, 0), qRgb(recordByte(last, 1), recordByte(last, 2), recordByte(last, 3)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableFileSizeTest,
                         testing::Values(FileCase{"Exact", kTableBytes, true},
                                         FileCase{"OneByteShort", kTableBytes - 1, false},
                                         FileCase{"FourBytesShort", kTableBytes - 4, false},
                                         FileCase{"Empty", 0, false},
                                         FileCase{"LongerByARecordAndAHalf", kTableBytes + 6, true}),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST_F(MappedLutFileTest, ATableReplacedByRenameIsReadAfresh) {
    const QString path = write(QStringLiteral("table.bin"), mixedTable());
    const auto before = MappedLutFile::map(path);
    ASSERT_TRUE(before);

    QByteArray replacement = mixedTable();
    replacement[1] = '\x11';
    replacement[2] = '\x22';
    replacement[3] = '\x33';
    const QString next = write(QStringLiteral("table.bin.new"), replacement);
    ASSERT_EQ(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(path).constData()), 0);

    QImage black(1, 1, QImage::Format_RGBX8888);
    black.fill(Qt::black);
    const auto after = MappedLutFile::map(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->processLut(Image(black)).toQImage().pixel(0, 0), qRgb(0x11, 0x22, 0x33));
    EXPECT_EQ(before->processLut(Image(black)).toQImage().pixel(0, 0),
              qRgb(recordByte(0, 1), recordByte(0, 2), recordByte(0, 3)))
        << "the earlier mapping keeps the file it mapped";
}

// The process's resident memory, current ("VmRSS") or peak ("VmHWM"), in KiB.
std::int64_t residentKiB(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':')) {
            return line.mid(field.size() + 1).trimmed().split(' ').front().toLongLong();
        }
    }
    return -1;
}

// A print's mapping and look-up must not hold the whole 64 MiB table in the
// process at once: with a picture that reaches every page of the table, the
// peak resident memory grows by about a quarter of it (one slice), not by all.
// The bound leaves room for what a sanitizer's allocator adds to the slice.
TEST_F(MappedLutFileTest, TheWholeTableIsNeverResidentAtOnce) {
    const QString path = write(QStringLiteral("table.bin"), mixedTable());
    // One pixel on every 4 KiB page of the table: colours 1024 apart.
    QImage everyPage(128, 128, QImage::Format_RGBX8888);
    for (int k = 0; k < 128 * 128; ++k) {
        const std::uint32_t colour = static_cast<std::uint32_t>(k) * 1024;
        everyPage.setPixel(k % 128, k / 128, qRgb(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
    }
    const Image input(everyPage);
    // Writing 5 there sets the peak back to the current resident memory.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    ASSERT_TRUE(clearRefs.open(QIODevice::WriteOnly));
    ASSERT_EQ(clearRefs.write("5"), 1);
    clearRefs.close();
    const std::int64_t before = residentKiB("VmRSS");
    ASSERT_GT(before, 0);

    const auto mapped = MappedLutFile::map(path);
    ASSERT_TRUE(mapped);
    const Image output = mapped->processLut(input);

    const std::int64_t growth = residentKiB("VmHWM") - before;
    EXPECT_LT(growth, 40 * 1024) << "KiB";
    EXPECT_EQ(output.toQImage().pixel(0, 0), qRgb(recordByte(0, 1), recordByte(0, 2), recordByte(0, 3)));
    const std::int64_t last = 127 * 128 + 127;
    EXPECT_EQ(output.toQImage().pixel(127, 127),
              qRgb(recordByte(last * 1024, 1), recordByte(last * 1024, 2), recordByte(last * 1024, 3)));
}

TEST_F(MappedLutFileTest, WhatIsNoTableFileDoesNotMap) {
    EXPECT_FALSE(MappedLutFile::map(folder_.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(MappedLutFile::map(folder_.path())) << "a folder";
}

TEST_F(MappedLutFileTest, EmptyImageIsRefused) {
    const auto mapped = MappedLutFile::map(write(QStringLiteral("table.bin"), mixedTable()));
    ASSERT_TRUE(mapped);
    EXPECT_THROW(mapped->processLut(Image()), RequestError);
}

} // namespace
} // namespace peliko
