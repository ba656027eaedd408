/*
 * Checks the log in both its outputs: an HTML-like file per run and lines on standard output. The
 * fixture replaces the log's clock and documents folder, so file names and dates can be predicted
 * and files land in a temporary folder. Entries pass through a helper that captures the console
 * while the file is written, after which tests inspect folder and contents. Further groups cover
 * the removal of old files before a new one starts and the console and date formats, which need no
 * fixture.
 */
#include "core/Log.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace peliko {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

// The log's switch and environment are static, so SetUp changes them for the whole process and
// TearDown has to put them back.
class LogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(documents_.isValid());
        // Both functions capture this. The clock reads now_ at each call, so a test moves time by
        // assigning to it, and the previous environment must return before the fixture is
        // destroyed.
        previous_ = Log::setEnvironment({[this] { return now_; }, [this] { return documents_.path(); }});
        Log::isFileLogEnabled = true;
    }

    void TearDown() override {
        Log::isFileLogEnabled = false;
        Log::setEnvironment(std::move(previous_));
    }

    QString folder() const { return documents_.path() + "/StrandVexa2PrinterDriverLogs"; }

    // Hidden files are left out, as QDir lists them only on request.
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }

    void addFiles(const QStringList& names) {
        QDir().mkpath(folder());
        for (const QString& name : names) {
            // Opening for writing creates the file empty; these tests depend on names, not
            // contents.
            QFile file(folder() + "/" + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }

    QByteArray contents(const QString& name) const {
        QFile file(folder() + "/" + name);
        // A missing file and an empty one both give an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Writes an entry to the log file and returns what it printed to the console on the way.
    std::string fileEntry(std::string_view message) {
        testing::internal::CaptureStdout();
        Log::file(message);
        return testing::internal::GetCapturedStdout();
    }

    QTemporaryDir documents_;
    // 13:05:09.042 on 15 December 2026, which makes the file name 20261215130509042: year to
    // milliseconds, without separators. Texts show the same hour as 01.
    QDateTime now_{QDate(2026, 12, 15), QTime(13, 5, 9, 42)};
    Log::Environment previous_;
};

TEST_F(LogTest, WritesNothingWhileSwitchedOff) {
    Log::isFileLogEnabled = false;
    EXPECT_EQ(fileEntry("hello"), "");
    // The folder must not appear either, so being switched off leaves no trace on disk.
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(LogTest, AnEmptyMessageWritesNothing) {
    EXPECT_EQ(fileEntry(""), "");
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(LogTest, FirstEntryCreatesTheFolderAndAFileNamedByTheTime) {
    const std::string console = fileEntry("connected");
    EXPECT_THAT(files(), ElementsAre("20261215130509042"));
    EXPECT_EQ(contents("20261215130509042"), "<div style=\"background-color: yellow;\">15-12-2026 01:05:09</div>connected");
    EXPECT_THAT(console, HasSubstr("15-12-2026 01:05:09 [\u2139\uFE0F][Log.cpp]:"));
    EXPECT_THAT(console, testing::EndsWith(" -> connected\n"));
}

TEST_F(LogTest, EntriesOfOneRunFollowEachOtherInOneFile) {
    fileEntry("one");
    // An hour later the second entry carries the new time, 02:05:09, but still goes to the file
    // named after the first.
    now_ = now_.addSecs(3600);
    fileEntry("two");
    EXPECT_THAT(files(), ElementsAre("20261215130509042"));
    EXPECT_EQ(contents("20261215130509042"), "<div style=\"background-color: yellow;\">15-12-2026 01:05:09</div>one"
                                             "<div style=\"background-color: yellow;\">15-12-2026 02:05:09</div>two");
}

TEST_F(LogTest, PlainTextIsEscapedAndHtmlFragmentsAreNot) {
    // Covers the five characters with a special meaning in HTML. An HtmlFragment is written as it
    // stands, so whoever builds one must escape any text inside it.
    fileEntry("name <b>&\"'");
    Log::file(HtmlFragment{"<div>frame</div>"});
    EXPECT_THAT(contents("20261215130509042").toStdString(),
                testing::AllOf(HasSubstr("</div>name &lt;b&gt;&amp;&quot;&#39;<div style"),
                               testing::EndsWith("</div><div>frame</div>")));
}

// The files in the folder before one entry and the files expected afterwards, this run's own
// included.
struct RotationCase {
    const char* name;
    QStringList before;
    QStringList after;
};

void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.name; }

class LogRotation : public LogTest, public testing::WithParamInterface<RotationCase> {};

TEST_P(LogRotation, RemovesAtMostTheFileWithTheSmallestNumericName) {
    addFiles(GetParam().before);
    fileEntry("entry");
    EXPECT_THAT(files(), UnorderedElementsAreArray(GetParam().after));
    // The new entry must be in its file even when nothing could be removed.
    EXPECT_FALSE(contents("20261215130509042").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LogRotation,
    testing::Values(
        // Six files: the smallest goes, this run's file comes.
        RotationCase{"SixFiles", {"1", "2", "3", "4", "5", "6"}, {"2", "3", "4", "5", "6", "20261215130509042"}},
        // Fewer than six: nothing goes.
        RotationCase{"FewerThanSix", {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5", "20261215130509042"}},
        // A name that is no number counts 0, and there is no file "0" to remove.
        RotationCase{"NameThatIsNoNumber", {"11", "12", "13", "14", "15", "notes.txt"},
                     {"11", "12", "13", "14", "15", "notes.txt", "20261215130509042"}},
        // "007" counts 7, but the removal targets a file named "7".
        RotationCase{"LeadingZeros", {"007", "8", "9", "10", "11", "12"}, {"007", "8", "9", "10", "11", "12", "20261215130509042"}},
        // More than six: still one removal per entry; signs count.
        RotationCase{"MoreThanSixWithSigns", {"-3", "+2", "5", "6", "7", "8", "9"}, {"+2", "5", "6", "7", "8", "9", "20261215130509042"}},
        // Out of range, a lone sign and a sign after a sign count 0 as well.
        RotationCase{"OutOfRangeAndLoneSigns", {"99999999999999999999", "-", "+-4", "5", "6", "7", "0"},
                     {"99999999999999999999", "-", "+-4", "5", "6", "7", "20261215130509042"}}),
    [](const testing::TestParamInfo<RotationCase>& info) { return std::string(info.param.name); });

TEST_F(LogTest, HiddenFilesDoNotCountAndAreNotListed) {
    // Five visible files and one hidden. If the hidden one counted, there would be six and "1"
    // would be removed.
    addFiles({".hidden", "1", "2", "3", "4", "5"});
    fileEntry("entry");
    EXPECT_THAT(files(), UnorderedElementsAre("1", "2", "3", "4", "5", "20261215130509042"));
    const auto others = Log::logFilesPath();
    ASSERT_TRUE(others.has_value());
    // Six visible files now exist, but the list leaves out the one being written, so five remain.
    EXPECT_EQ(others->size(), 5u);
    for (const QString& path : *others) {
        EXPECT_FALSE(path.endsWith("20261215130509042"));
        EXPECT_TRUE(path.startsWith(folder() + "/"));
    }
}

// A missing folder gives nullopt, which callers can tell apart from an empty list.
TEST_F(LogTest, ListingAMissingFolderGivesNothing) { EXPECT_FALSE(Log::logFilesPath().has_value()); }

TEST_F(LogTest, RemoveLogFileRemovesTheFileAndIgnoresFailures) {
    addFiles({"1"});
    Log::removeLogFile(folder() + "/1");
    // Removing a file that is not there must pass without an error.
    Log::removeLogFile(folder() + "/missing");
    EXPECT_TRUE(files().isEmpty());
}

TEST(LogConsole, PrintsDateSignLocationFunctionAndMessage) {
    testing::internal::CaptureStdout();
    // The location is file, line, column and function. The path is cut to its last part, and an
    // absent message prints "nil value".
    Log::i("write failed", SourceLocation{"/a/b/Channel.cpp", 12, 7, "write"});
    Log::i(std::nullopt, SourceLocation{"Task.cpp", 1, 2, "run"});
    Log::e("refused", SourceLocation{"/a/LedTask.cpp", 30, 9, "processResponse(data:)"});
    const std::string lines = testing::internal::GetCapturedStdout();
    // The pattern must match the whole output. Only the first line spells out the date, as these
    // calls use the current time.
    EXPECT_THAT(lines, testing::MatchesRegex("[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2} "
                                             "\\[\u2139\uFE0F\\]\\[Channel.cpp\\]:12 7 write -> write failed\n"
                                             "[^\n]*\\[Task.cpp\\]:1 2 run -> nil value\n"
                                             "[^\n]* \\[\u203C\uFE0F\\]\\[LedTask.cpp\\]:30 9 processResponse\\(data:\\) -> refused\n"));
}

TEST(LogConsole, DatesUseTheTwelveHourClockWithoutMarker) {
    // 13 becomes 01, midnight and noon both become 12, and nothing in the text tells morning from
    // afternoon.
    EXPECT_EQ(Log::dateFormatter(QDateTime(QDate(2026, 12, 15), QTime(13, 5, 9))), "15-12-2026 01:05:09");
    EXPECT_EQ(Log::dateFormatter(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0))), "02-01-2026 12:00:00");
    EXPECT_EQ(Log::dateFormatter(QDateTime(QDate(2026, 1, 2), QTime(12, 30, 1))), "02-01-2026 12:30:01");
}

TEST(LogConsole, DatesAreGregorianWithAsciiDigitsWhateverTheLocale) {
    const QLocale previous;
    // The default locale belongs to the whole process, hence the copy taken above and restored at
    // the end.
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    // The 999 ms are cut off, not rounded up into the next year.
    EXPECT_EQ(Log::dateFormatter(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999))), "31-12-2026 11:59:59");
    EXPECT_EQ(Log::dateFormatter(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))), "01-01-2027 12:00:00");
    EXPECT_EQ(Log::dateFormatter(QDateTime(QDate(2027, 1, 1), QTime(0, 0, 1))), "01-01-2027 12:00:01");
    // Years are padded to four digits, while the five digits of 12026 below are kept in full.
    EXPECT_EQ(Log::dateFormatter(QDateTime(QDate(987, 6, 5), QTime(4, 3, 2))), "05-06-0987 04:03:02");
    EXPECT_EQ(Log::dateFormatter(QDateTime(QDate(12026, 6, 5), QTime(4, 3, 2))), "05-06-12026 04:03:02");
    // An invalid date still gives text: zeros for the date and the -1 that Qt returns for each
    // part of an invalid time.
    EXPECT_EQ(Log::dateFormatter(QDateTime()), "00-00-0000 -1:-1:-1");
    QLocale::setDefault(previous);
}

TEST(LogConsole, SourceFileNameIsTheLastPathComponent) {
    EXPECT_EQ(Log::sourceFileName("a/b/c.cpp"), "c.cpp");
    EXPECT_EQ(Log::sourceFileName("c.cpp"), "c.cpp");
    // Nothing follows the last slash, so the name is empty rather than "b".
    EXPECT_EQ(Log::sourceFileName("a/b/"), "");
}

} // namespace
} // namespace peliko
