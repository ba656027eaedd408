/*
 * Checks that a print prepared ahead of time is sent just like one made at the moment of printing.
 * preparePrintImage() does the work on the picture first, with or without a colour table file, and
 * sendPreparedPrintImage() later sends the result or refuses it. Both routes run through
 * transfer(), which cuts out the frames and log entries each one added so that they can be
 * compared. The stamp of the table file decides whether a preparation still holds, so its own test
 * covers a replaced, a grown and a missing file.
 */
#include "core/Resources.h"
#include "imaging/FilmCanvas.h"
#include "imaging/Peliko3DLut.h"
#include "link/Printing/PreparedPrintImage.h"
#include "link/Service/PelikoService.h"
#include "tests/imaging/LogCapture.h"
#include "tests/link/PrintImageFixture.h"
#include "tests/support/SampleImages.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using test::kSizeLimitKb;

using PreparedPrintRefusalTest = test::PrintImageFixture;

std::optional<QString> tableFile() { return resourcePath(QLatin1String(Peliko3DLut::kResourceName)); }

// What one transfer wrote: the frames and the communication log's entries.
struct Transfer {
    std::vector<Bytes> frames;
    std::string log;
};

class PreparedPrintTest : public test::PrintImageFixture, public testing::WithParamInterface<bool> {
protected:
    // The transfer `send` starts, the task let go after it for the next.
    Transfer transfer(const LogCapture& log, const std::function<void()>& send) {
        // Frames and log grow over the whole test, so their lengths before the send mark where
        // this transfer begins.
        const std::size_t framesBefore = framesSinceFetch().size();
        const std::size_t logBefore = log.entries().size();
        send();
        scheduler_.advance(1s);
        service_.clearTask();
        // Kept in one variable because both iterators below have to come from the same vector.
        const std::vector<Bytes> frames = framesSinceFetch();
        return {{frames.begin() + static_cast<std::ptrdiff_t>(framesBefore), frames.end()},
                log.entries().substr(logBefore)};
    }

    // Both routes get the same picture at film size, so a difference cannot come from the input.
    const Image canvas_{samples::photograph(kFilmWidth, kFilmHeight)};
};

TEST_P(PreparedPrintTest, SendsTheFramesAndLogLinesOfTheImageMadeAtThePrint) {
    const bool rich = GetParam();
    // The option sent to the printer and the table used for the picture go together: rich has
    // both, natural neither.
    const PICTURE_OPTION option = rich ? PICTURE_OPTION::PICINF_PICOP_3DLUT : PICTURE_OPTION::PICINF_PICOP_NONE;
    const LogCapture log;
    ready();
    const Transfer made = transfer(log, [&] { service_.sendPrintImage(canvas_, kSizeLimitKb, option, rich); });
    // No path means a preparation without a table, which is a valid one; the natural case relies
    // on it.
    const auto prepared = preparePrintImage(canvas_, kSizeLimitKb, rich ? tableFile() : std::nullopt);
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->table.has_value(), rich);
    bool taken = false;
    const Transfer ahead = transfer(log, [&] { taken = service_.sendPreparedPrintImage(*prepared, option); });

    EXPECT_TRUE(taken);
    // Guards the comparison below, which two empty transfers would also pass.
    ASSERT_GT(made.frames.size(), 8u);
    EXPECT_EQ(ahead.frames, made.frames);
    EXPECT_THAT(made.log, testing::HasSubstr("Print_Image: compressionQuality applied on image: "));
    EXPECT_THAT(made.log, testing::HasSubstr("Print_Image: Image size after compression = "));
    // The prepared route has to log its compression lines at the send, as if the work were done
    // then.
    EXPECT_EQ(ahead.log, made.log);
}

INSTANTIATE_TEST_SUITE_P(NaturalAndRich, PreparedPrintTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "rich" : "natural"; });

// A table file written since the look-up would print colours of a table
// that is gone: the print is left to be made again, with nothing sent.
TEST_F(PreparedPrintRefusalTest, APreparationFromAnotherTableFileIsRefusedWithNothingSentOrLogged) {
    const LogCapture log;
    ready();
    auto prepared = preparePrintImage(Image(samples::photograph(kFilmWidth, kFilmHeight)), kSizeLimitKb, tableFile());
    // The next line changes the table's stamp, so both the preparation and its table must exist.
    ASSERT_TRUE(prepared && prepared->table);
    // One nanosecond is enough: the stamp has to match exactly, and this stands for a file written
    // again without touching the real one.
    ++prepared->table->modifiedNs;
    // Counted after the preparation, so that only what the send adds could make a difference.
    const std::size_t frames = framesSinceFetch().size();
    const std::string logged = log.entries();

    EXPECT_FALSE(service_.sendPreparedPrintImage(*prepared, PICTURE_OPTION::PICINF_PICOP_3DLUT));
    // A frame put off to a later turn would show up within this second.
    scheduler_.advance(1s);
    EXPECT_EQ(framesSinceFetch().size(), frames);
    EXPECT_EQ(log.entries(), logged);
    // The refusal leaves no task behind, so the service is free for the print made anew.
    EXPECT_EQ(service_.task(), nullptr);
}

// A path that leads to no file gives no preparation at all, unlike an absent path, which gives one
// without a table.
TEST(PreparedPrintImage, NothingWithoutATableFileToLookUpIn) {
    EXPECT_FALSE(preparePrintImage(Image(samples::photograph(kFilmWidth, kFilmHeight)), kSizeLimitKb,
                                   QStringLiteral("/nonexistent/table.bin")));
}

TEST(TableFileStamp, TellsAFileReplacedOrGrownFromTheSameFile) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("table"));
    // Append mode serves both uses: it creates a file that is missing and lengthens one that
    // exists. The file closes on return, so the bytes are written out before a stamp is taken.
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly | QIODevice::Append) && out.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(write(path, "0123"));
    const auto first = TableFileStamp::of(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(TableFileStamp::of(path), first) << "the file untouched";

    const QString replacement = folder.filePath(QStringLiteral("replacement"));
    ASSERT_TRUE(write(replacement, "0123"));
    // On POSIX systems rename puts the new file in place of the old under the same path. Name,
    // size and bytes stay equal, so the stamp has to notice by something else.
    ASSERT_EQ(std::rename(replacement.toLocal8Bit().constData(), path.toLocal8Bit().constData()), 0);
    const auto replaced = TableFileStamp::of(path);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, first) << "another file of the same bytes under the path";

    // One more byte is appended, so the length goes from 4 to 5 while the file stays the same one.
    ASSERT_TRUE(write(path, "4"));
    EXPECT_NE(TableFileStamp::of(path), replaced) << "the file grown";
    EXPECT_FALSE(TableFileStamp::of(folder.filePath(QStringLiteral("missing"))));
}

} // namespace
} // namespace peliko
