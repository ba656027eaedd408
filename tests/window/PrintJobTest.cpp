/*
 * Lays out print jobs as PDF files in a temporary Pictures folder, has PrintJob::read take one by
 * name, and checks both the image it returns and what is left on the disk. Reading has a side
 * effect: a job that gives an image has its folder removed when nothing else lies in it, while a
 * job that gives none stays where it was. The checks on files therefore come after the read. The
 * parameterised suites share the folder of PrintJobTest and add refused names and page sizes.
 */
#include "imaging/JpegCodec.h"
#include "tests/support/SampleImages.h"
#include "tests/support/TestNames.h"
#include "window/MainView/PrintJob.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <ostream>

namespace peliko {
namespace {

class PrintJobTest : public testing::Test {
protected:
    // Writes the job's PDF at Pictures/<folder>/<folder>.pdf.
    QString writeJob(const QString& folder, const QByteArray& pdf) {
        // mkpath also succeeds when the folder is already there.
        EXPECT_TRUE(QDir(pictures()).mkpath(folder));
        const QString path = pictures() + "/" + folder + "/" + folder + ".pdf";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes are on disk for the read that follows because the QFile closes, and so
        // flushes, when it goes out of scope at the return.
        file.write(pdf);
        return path;
    }

    QString pictures() const { return root_.path(); }
    bool exists(const QString& relative) const { return QFileInfo::exists(pictures() + "/" + relative); }

    // Keeps whatever the read prints out of the test output. Only one capture of stdout can be
    // active at a time, so calls to this helper must not overlap.
    PrintJob read(const QString& jobName) {
        testing::internal::CaptureStdout();
        PrintJob job = PrintJob::read(pictures(), jobName);
        testing::internal::GetCapturedStdout();
        return job;
    }

    // A new folder for each test, deleted with its contents when the fixture goes.
    QTemporaryDir root_;
};

TEST_F(PrintJobTest, TheFilmsPageBecomesALandscapeJpegAndOnlyTheJobIsRemoved) {
    writeJob("job", samples::pdf(QSizeF(190, 285)));
    const PrintJob job = read("job");
    const auto image = JpegCodec::decode(job.imageData);
    ASSERT_TRUE(image);
    // The page is upright, 190 by 285, and the picture lies on its side: 285 / 190 and 1890 / 1260
    // are both 1.5, so the page was turned rather than stretched.
    EXPECT_EQ(image->width(), 1890);
    EXPECT_EQ(image->height(), 1260);
    EXPECT_FALSE(job.isNotPELIKOVexaFilm);
    EXPECT_FALSE(exists("job"));
}

TEST_F(PrintJobTest, ASlashInTheNameBecomesAColonSoTheJobIsOneFolderInsidePictures) {
    // The folder on disk is "a:b" and the job is asked for as "a/b"; taken literally, that name
    // would lead to a folder b inside a.
    writeJob("a:b", samples::pdf(QSizeF(285, 190)));
    const PrintJob job = read("a/b");
    EXPECT_FALSE(job.imageData.isEmpty());
    EXPECT_FALSE(exists("a:b"));
}

TEST_F(PrintJobTest, AFolderThatHoldsMoreThanTheJobKeepsTheRest) {
    writeJob("job", samples::pdf(QSizeF(190, 285)));
    QFile other(pictures() + "/job/keep.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    EXPECT_FALSE(read("job").imageData.isEmpty());
    EXPECT_FALSE(exists("job/job.pdf"));
    EXPECT_TRUE(exists("job/keep.txt"));
}

TEST_F(PrintJobTest, AJobFolderThatIsALinkIsNeverRemoved) {
    QTemporaryDir elsewhere;
    QFile::link(elsewhere.path(), pictures() + "/job");
    QFile pdf(elsewhere.path() + "/job.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(samples::pdf(QSizeF(190, 285)));
    pdf.close();
    EXPECT_FALSE(read("job").imageData.isEmpty());
    EXPECT_TRUE(QFileInfo(pictures() + "/job").isSymLink());
    // The link and its target are checked apart, since a removal that followed the link would take
    // away a folder outside Pictures.
    EXPECT_TRUE(QFileInfo::exists(elsewhere.path()));
}

TEST_F(PrintJobTest, AJobFileThatLinksToARegularFileIsRead) {
    QTemporaryDir elsewhere;
    QFile pdf(elsewhere.path() + "/page.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(samples::pdf(QSizeF(190, 285)));
    pdf.close();
    ASSERT_TRUE(QDir(pictures()).mkpath("job"));
    // Only the link has to carry the job's name; the file behind it is called page.pdf.
    ASSERT_TRUE(QFile::link(pdf.fileName(), pictures() + "/job/job.pdf"));
    EXPECT_FALSE(read("job").imageData.isEmpty());
    EXPECT_TRUE(pdf.exists()) << "the file the link names stays";
}

// A FIFO with no writer would hold the open for ever; the read must not wait
// for one. Should it wait, a writer comes and goes so that the test ends.
TEST_F(PrintJobTest, AJobFileThatIsAFifoGivesNoImageAtOnceAndStays) {
    ASSERT_TRUE(QDir(pictures()).mkpath("job"));
    const QString fifo = pictures() + "/job/job.pdf";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // launch::async is needed: a deferred task would not start until get(), and wait_for would
    // report it as deferred instead of timing it.
    auto reading = std::async(std::launch::async, [this] { return PrintJob::read(pictures(), "job"); });
    if (reading.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the read waits for a writer of the FIFO";
        QFile writer(fifo);
        // Opening the write end lets a reader blocked in open go on, and closing it at the end of
        // this block gives that reader an end of file. Otherwise get() below would block for ever.
        EXPECT_TRUE(writer.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(reading.get().imageData.isEmpty());
    EXPECT_TRUE(exists("job/job.pdf"));
}

struct NameCase {
    const char* name;
};

// Quotes show where the name begins and ends in the output of a failed case.
void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class RefusedJobNameTest : public PrintJobTest, public testing::WithParamInterface<NameCase> {};

// These would name Pictures itself or the folder above it.
TEST_P(RefusedJobNameTest, GivesNoImageAndTouchesNothing) {
    // By the layout of writeJob, a name that adds nothing to the path would lead to this file. It
    // holds a usable page, so an empty image can't be put down to a missing PDF.
    QFile pdf(pictures() + "/.pdf");
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write(samples::pdf(QSizeF(190, 285)));
    pdf.close();
    const PrintJob job = read(QString::fromLatin1(GetParam().name));
    EXPECT_TRUE(job.imageData.isEmpty());
    // The flag is false here too, so on its own it doesn't say that a page of film size was read.
    EXPECT_FALSE(job.isNotPELIKOVexaFilm);
    EXPECT_TRUE(exists(".pdf"));
    EXPECT_TRUE(QFileInfo::exists(pictures()));
}

// The text around testName keeps the test's name from being empty, which the framework would
// reject.
INSTANTIATE_TEST_SUITE_P(Names, RefusedJobNameTest, testing::Values(NameCase{""}, NameCase{"."}, NameCase{".."}),
                         [](const auto& info) { return "name_" + test::testName(info.param.name) + "_"; });

struct PageCase {
    double width, height;
    // The opposite of isNotPELIKOVexaFilm.
    bool filmSize;
};

void PrintTo(const PageCase& page, std::ostream* out) { *out << page.width << " x " << page.height; }

class FilmSizeTest : public PrintJobTest, public testing::WithParamInterface<PageCase> {};

// A width of 190 or a height of 285 passes, whatever the other side.
TEST_P(FilmSizeTest, TheFolderGoesWhateverTheAnswer) {
    writeJob("job", samples::pdf(QSizeF(GetParam().width, GetParam().height)));
    const PrintJob job = read("job");
    EXPECT_FALSE(job.imageData.isEmpty());
    // For example, 190 x 300 passes by its width and 200 x 285 by its height, but 285 x 190 fails:
    // the sides are not swapped before they are compared.
    EXPECT_EQ(job.isNotPELIKOVexaFilm, !GetParam().filmSize);
    EXPECT_FALSE(exists("job"));
}

INSTANTIATE_TEST_SUITE_P(Pages, FilmSizeTest,
                         testing::Values(PageCase{190, 285, true}, PageCase{190, 300, true}, PageCase{200, 285, true},
                                         PageCase{285, 190, false}, PageCase{200, 300, false}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.width)) + "x" + std::to_string(int(info.param.height));
                         });

TEST_F(PrintJobTest, NoJobOrNoOnePagePdfGivesNoImageAndLeavesTheFolder) {
    EXPECT_TRUE(read("missing").imageData.isEmpty());

    // The page size would pass, so it is the second page that makes the read refuse this job.
    writeJob("two", samples::pdf(QSizeF(190, 285), 2));
    EXPECT_TRUE(read("two").imageData.isEmpty());
    EXPECT_TRUE(exists("two/two.pdf"));

    writeJob("text", QByteArray("not a document"));
    EXPECT_TRUE(read("text").imageData.isEmpty());
    EXPECT_TRUE(exists("text/text.pdf"));

    // The helper passes the test's own folder, so the case without a Pictures folder calls the
    // read directly.
    EXPECT_TRUE(PrintJob::read(QString(), "job").imageData.isEmpty());
}

} // namespace
} // namespace peliko
