/*
 * Loads colour tables from files of four-byte records and sends pixels through them to see what
 * comes back. A test builds its records in memory, writes them to a temporary folder, loads that
 * file and then looks colours up as a one-row image. The tests share one table, and a load leaves
 * alone the entries its file does not reach, so colours from an earlier test can still be there. A
 * test that looks colours up therefore loads first and asks about entries whose contents it has
 * settled.
 */
#include "imaging/Peliko3DLut.h"
#include "tests/support/SampleImages.h"
#include "tools/lutgen/RichTransform.h"

#include "core/RequestError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace peliko {
namespace {

using Colour = std::array<std::uint8_t, 4>;

// The table is 64 MiB: one for the whole suite, loaded afresh by each test.
Peliko3DLut& table() {
    // Built on the first call and kept until the process ends; handing out a reference avoids
    // copying the table.
    static Peliko3DLut instance;
    return instance;
}

class Peliko3DLutTest : public testing::Test {
protected:
    // A fatal failure here makes the framework skip the test body, so no test runs without a
    // folder to write to.
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // The counter gives every call a new name, so a second file in the same test does not
    // overwrite the first. Leaving the function destroys `out`, which flushes and closes the file
    // before the caller loads it.
    QString file(const QByteArray& contents) {
        const QString path = folder_.filePath(QString::number(++files_));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return path;
    }

    // Record k of a file that maps every colour to itself.
    static QByteArray identityRecords(std::int64_t count) {
        // Byte 0 of every record stays at this zero; the loop fills in the other three.
        QByteArray records(count * 4, '\0');
        char* record = records.data();
        for (std::int64_t k = 0; k < count; ++k, record += 4) {
            // The index split into bytes is the colour itself: k = 258 gives red 0, green 1, blue
            // 2, and k = 65536 gives red 1, green 0, blue 0.
            record[1] = static_cast<char>(k >> 16);
            record[2] = static_cast<char>(k >> 8);
            record[3] = static_cast<char>(k);
        }
        return records;
    }

    // What the table makes of each colour: one pixel each.
    static std::vector<Colour> lookUp(const std::vector<Colour>& colours,
                                      QImage::Format format = QImage::Format_RGBX8888) {
        // The format must have four bytes a pixel in the order red, green, blue, alpha, because
        // the bytes are copied in and out without conversion. With a single row there is no line
        // padding to skip, so pixel i starts at byte i * 4.
        QImage image(static_cast<int>(colours.size()), 1, format);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            std::copy(colours[i].begin(), colours[i].end(), image.scanLine(0) + i * 4);
        }
        const Image mapped = table().processLut(Image(image));
        std::vector<Colour> result(colours.size());
        for (std::size_t i = 0; i < colours.size(); ++i) {
            std::copy_n(mapped.constBits() + i * 4, 4, result[i].begin());
        }
        return result;
    }

    QTemporaryDir folder_;
    int files_ = 0;
};

TEST_F(Peliko3DLutTest, EntryIndexIsRedGreenBlueWithBlueFastest) {
    QByteArray records(65537 * 4, '\0');
    // The explicit length matters: without it the text would end at its leading zero byte and the
    // record would be empty.
    records.replace(1 * 4, 4, QByteArray("\x00\x10\x20\x30", 4));
    // Index 256 is green 1 with red and blue 0. The 0xEE in front must not show up in the colour
    // looked up below.
    records.replace(256 * 4, 4, QByteArray("\xEE\x01\x02\x03", 4));
    records.replace(65536 * 4, 4, QByteArray("\x00\xA0\xB0\xC0", 4));
    ASSERT_EQ(table().loadLutFile(file(records)), Peliko3DLut::kLoaded);
    EXPECT_EQ(table().loadedEntryCount(), 65537);
    EXPECT_EQ(lookUp({{0, 0, 1, 255}, {0, 1, 0, 255}, {1, 0, 0, 255}}),
              (std::vector<Colour>{{0x10, 0x20, 0x30, 255}, {1, 2, 3, 255}, {0xA0, 0xB0, 0xC0, 255}}));
}

TEST_F(Peliko3DLutTest, IdentityFileLeavesEveryPixelAndAlphaAsStored) {
    ASSERT_EQ(table().loadLutFile(file(identityRecords(Peliko3DLut::kEntryCount))), Peliko3DLut::kLoaded);
    EXPECT_EQ(table().loadedEntryCount(), Peliko3DLut::kEntryCount);

    const Image photograph(samples::photograph(300, 200));
    const Image mapped = table().processLut(photograph);
    EXPECT_EQ(mapped.toQImage(), photograph.toQImage());

    // Premultiplied colours are no larger than their alpha. They must come back byte for byte,
    // with alpha 128 and 0 kept and not forced to 255.
    const std::vector<Colour> premultiplied{{64, 32, 16, 128}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    EXPECT_EQ(lookUp(premultiplied, QImage::Format_RGBA8888_Premultiplied), premultiplied);
}

struct LoadCase {
    const char* name;
    QByteArray contents;
    // The entry count expected after the load. A record cut short after its red byte counts, so
    // six bytes give 2, but a file of one single byte gives 0.
    std::int64_t filled;
    // The colours of entries 0, 1 and 2 after the load, over an identity table.
    std::vector<Colour> entries;
};

// The framework finds this by its argument type and prints the case name in failure messages in
// place of the raw bytes of the struct.
void PrintTo(const LoadCase& row, std::ostream* out) { *out << row.name; }

// Adds the parameter through WithParamInterface because TestWithParam would bring in testing::Test
// a second time beside the fixture's own.
class LoaderEdgeTest : public Peliko3DLutTest, public testing::WithParamInterface<LoadCase> {};

TEST_P(LoaderEdgeTest, FillsOnlyTheEntriesTheFileReaches) {
    // Puts entries 0 to 2 back to identity, since the shared table may still hold the colours of
    // the case before. Whatever the second load does not reach must then read as identity.
    ASSERT_EQ(table().loadLutFile(file(identityRecords(3))), Peliko3DLut::kLoaded);
    ASSERT_EQ(table().loadLutFile(file(GetParam().contents)), Peliko3DLut::kLoaded);
    EXPECT_EQ(table().loadedEntryCount(), GetParam().filled);
    EXPECT_EQ(lookUp({{0, 0, 0, 255}, {0, 0, 1, 255}, {0, 0, 2, 255}}), GetParam().entries);
}

// The case names become part of the test names, so they must differ from one another and hold no
// blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, LoaderEdgeTest,
    testing::Values(LoadCase{"Empty", {}, 0, {{0, 0, 0, 255}, {0, 0, 1, 255}, {0, 0, 2, 255}}},
                    LoadCase{"OneByte", QByteArray("\x07", 1), 0, {{0, 0, 0, 255}, {0, 0, 1, 255}, {0, 0, 2, 255}}},
                    LoadCase{"EightBytes",
                             QByteArray("\x07\x11\x12\x13\x07\x21\x22\x23", 8),
                             2,
                             {{0x11, 0x12, 0x13, 255}, {0x21, 0x22, 0x23, 255}, {0, 0, 2, 255}}},
                    // The second record is cut short: its missing bytes are the zeros the
                    // chunk buffer starts with.
                    LoadCase{"SixBytes",
                             QByteArray("\x07\x11\x12\x13\x07\x21", 6),
                             2,
                             {{0x11, 0x12, 0x13, 255}, {0x21, 0, 0, 255}, {0, 0, 2, 255}}},
                    LoadCase{"FirstByteOfARecordIsIgnored",
                             QByteArray("\xFF\x11\x12\x13", 4),
                             1,
                             {{0x11, 0x12, 0x13, 255}, {0, 0, 1, 255}, {0, 0, 2, 255}}}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A last chunk shorter than a record takes the rest of its bytes from the
// chunk before, which the buffer still holds.
TEST_F(Peliko3DLutTest, ShortLastChunkTakesWhatTheBufferHolds) {
    // 256 records are 1024 bytes and fill entries 0 to 255. The two bytes added next begin record
    // 256, which is the colour (0, 1, 0). For them to arrive as a chunk of their own, 1024 has to
    // be a multiple of the chunk size.
    QByteArray records = QByteArray("\x07\x11\x12\x13", 4).repeated(256);
    records.append("\x07\x44", 2);
    ASSERT_EQ(table().loadLutFile(file(records)), Peliko3DLut::kLoaded);
    EXPECT_EQ(table().loadedEntryCount(), 257);
    EXPECT_EQ(lookUp({{0, 0, 255, 255}, {0, 1, 0, 255}}),
              (std::vector<Colour>{{0x11, 0x12, 0x13, 255}, {0x44, 0x12, 0x13, 255}}));
}

TEST_F(Peliko3DLutTest, LongerFileStopsAtTheLastEntry) {
    QByteArray records = identityRecords(Peliko3DLut::kEntryCount);
    // If the surplus wrapped round to the start, entry 0 would become (1, 2, 3); the lookup of
    // black below would show it.
    records.append(QByteArray("\x00\x01\x02\x03", 4).repeated(300));
    ASSERT_EQ(table().loadLutFile(file(records)), Peliko3DLut::kLoaded);
    EXPECT_EQ(table().loadedEntryCount(), Peliko3DLut::kEntryCount);
    EXPECT_EQ(lookUp({{0, 0, 0, 255}, {255, 255, 255, 255}}),
              (std::vector<Colour>{{0, 0, 0, 255}, {255, 255, 255, 255}}));
}

TEST_F(Peliko3DLutTest, TwoLoadsGiveTheSameTableAsOne) {
    const QString path = file(identityRecords(5));
    ASSERT_EQ(table().loadLutFile(path), Peliko3DLut::kLoaded);
    const auto once = lookUp({{0, 0, 3, 255}, {0, 0, 4, 255}});
    ASSERT_EQ(table().loadLutFile(path), Peliko3DLut::kLoaded);
    EXPECT_EQ(lookUp({{0, 0, 3, 255}, {0, 0, 4, 255}}), once);
    // The count starts again with each load: 5 here, not 10.
    EXPECT_EQ(table().loadedEntryCount(), 5);
}

TEST_F(Peliko3DLutTest, FileThatCannotBeOpenedLeavesTheTable) {
    ASSERT_EQ(table().loadLutFile(file(identityRecords(2))), Peliko3DLut::kLoaded);
    EXPECT_EQ(table().loadLutFile(folder_.filePath("missing")), Peliko3DLut::kCannotOpen);
    // A folder exists but cannot be opened as a file, so it must be reported in the same way as a
    // missing path.
    EXPECT_EQ(table().loadLutFile(folder_.path()), Peliko3DLut::kCannotOpen);
    // A failed load drops the count from 2 to 0 even though the entries themselves stay usable.
    EXPECT_EQ(table().loadedEntryCount(), 0);
    EXPECT_EQ(lookUp({{0, 0, 1, 255}}), (std::vector<Colour>{{0, 0, 1, 255}}));
}

TEST_F(Peliko3DLutTest, EmptyImageIsRefused) { EXPECT_THROW(table().processLut(Image()), RequestError); }

// The build writes the resource into the build tree; the application finds
// it there and every entry is the documented rich transform.
TEST_F(Peliko3DLutTest, GeneratedResourceLoadsCompletely) {
    ASSERT_EQ(table().loadLutFile(), Peliko3DLut::kLoaded);
    ASSERT_EQ(table().loadedEntryCount(), Peliko3DLut::kEntryCount);
    std::vector<Colour> colours;
    for (int k = 0; k < 4096; ++k) {
        // Steps of 4099 spread the samples over the table: k = 1 is (0, 16, 3). The casts keep the
        // low 24 bits, so the last two samples wrap round; k = 4094 gives 16781306, which becomes
        // (0, 15, 250).
        const auto c = static_cast<std::uint32_t>(k) * 4099u;
        colours.push_back(
            {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c), 255});
    }
    // Black and white go in last, because the checks at the end find them by counting back from
    // the end of the list.
    colours.push_back({0, 0, 0, 255});
    colours.push_back({255, 255, 255, 255});
    const auto mapped = lookUp(colours);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto expected = lutgen::richTransform(colours[i][0], colours[i][1], colours[i][2]);
        ASSERT_EQ(mapped[i], (Colour{expected[0], expected[1], expected[2], 255})) << "colour " << i;
    }
    // Fixed values for the two ends, so that they hold even if the transform and the generated
    // table were to change together.
    EXPECT_EQ(mapped[colours.size() - 2], (Colour{0, 0, 0, 255}));
    EXPECT_EQ(mapped[colours.size() - 1], (Colour{255, 255, 255, 255}));
}

} // namespace
} // namespace peliko
