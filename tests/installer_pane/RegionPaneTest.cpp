/*
 * Runs the region pane from its real plug-in inside the installer window and checks what it shows,
 * what it selects and what it leaves in the user settings. Each test starts from cleared settings,
 * may store values of its own, and then opens the window and clicks through the pages. Settings
 * must be stored, and the locale set, before the window is opened. Results are read both as values
 * through QSettings and as raw lines of the settings file, since the raw line also shows how a
 * value was written.
 */
#include "installer/InstallerDefaults.h"
#include "installer/InstallerWindow.h"
#include "installer/PanePlugins.h"
#include "tests/support/TestNames.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRect>
#include <QRegularExpression>
#include <QResource>
#include <QSettings>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::MatchesRegex;

// A version 4 UUID in its canonical text, upper case.
constexpr auto kIdentifierPattern = "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}";

// Gives the matchers std::string elements, which they can compare with plain literals and print
// readably.
std::vector<std::string> standard(const QStringList& texts) {
    std::vector<std::string> converted;
    for (const QString& text : texts) {
        converted.push_back(text.toStdString());
    }
    return converted;
}

// The installer with the real ZonePicker plug-in, on empty user defaults.
class RegionPaneTest : public testing::Test {
protected:
    void SetUp() override {
        // A QSettings made without arguments takes its store from application-wide settings, so
        // this call comes before the first one. The clear then removes what an earlier test kept.
        useInstallerDefaults();
        QSettings().clear();
        // A fixed start for the texts; the language tests replace it before they open the window.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // Ends on the welcome page. The panes are loaded anew on each call, so a pane sees the
    // settings and locale as they are at that moment.
    void openInstaller() {
        LoadedPanes loaded = loadPanes({QStringLiteral(PELIKO_ZONE_PICKER)});
        ASSERT_TRUE(loaded.errors.isEmpty()) << loaded.errors.join(QLatin1Char('\n')).toStdString();
        window_ = std::make_unique<InstallerWindow>(std::move(loaded.panes));
        window_->show();
    }
    void openAtThePane() {
        openInstaller();
        // One press leaves the welcome page and enters the pane, the first and only one in this
        // window.
        pressContinue();
    }

    void press(const char* name) {
        QTest::mouseClick(window_->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    void pressContinue() { press("continueButton"); }
    void pressBack() { press("backButton"); }
    std::string heading() const {
        return window_->findChild<QLabel*>(QStringLiteral("heading"))->text().toStdString();
    }
    std::string note() const {
        return window_->findChild<QLabel*>(QStringLiteral("regionSelectionNote"))->text().toStdString();
    }
    QComboBox* regions() const { return window_->findChild<QComboBox*>(QStringLiteral("regionComboBox")); }
    // Reads the texts in list order, which matters because the position of an entry is the number
    // kept as selectedRegion.
    std::vector<std::string> entries() const {
        QStringList texts;
        for (int index = 0; index < regions()->count(); ++index) {
            texts.append(regions()->itemText(index));
        }
        return standard(texts);
    }

    // Goes through QSettings, whose objects for one store share their values within the process,
    // so this can show a change that has not reached the disk yet.
    static QVariant stored(const char* key) { return QSettings().value(QLatin1String(key)); }
    static void store(const char* key, const QVariant& value) { QSettings().setValue(QLatin1String(key), value); }
    // The key's line in the settings file as it lies on disk.
    static QByteArray lineOnDisk(const char* key) {
        QSettings defaults;
        // Writes pending changes out first; otherwise the file read below could lack what the pane
        // has just set.
        defaults.sync();
        QFile file(defaults.fileName());
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        for (const QByteArray& line : file.readAll().split('\n')) {
            // The equals sign keeps a longer key that begins with the same letters from matching.
            // A key that is absent gives an empty array, as does a file that cannot be opened.
            if (line.startsWith(QByteArray(key) + '=')) {
                return line;
            }
        }
        return {};
    }

    std::unique_ptr<InstallerWindow> window_;
};

TEST_F(RegionPaneTest, FirstRunSelectsEuropeAndLeavingKeepsItWithANewIdentifier) {
    openAtThePane();
    EXPECT_EQ(heading(), "Region");
    EXPECT_EQ(note(), "Choose the region where you use the printer.");
    EXPECT_THAT(entries(), ElementsAre("Europe", "United States", "China", "Other"));
    EXPECT_FALSE(regions()->isEditable());
    EXPECT_EQ(regions()->currentText().toStdString(), "Europe");
    EXPECT_FALSE(QSettings().contains(QStringLiteral("selectedRegion"))) << "nothing is kept before leaving";

    pressContinue();
    EXPECT_EQ(heading(), "Finished");
    // Europe was never picked by hand, yet leaving writes its index, so the default becomes a
    // stored choice.
    EXPECT_EQ(lineOnDisk("selectedRegion"), "selectedRegion=0");
    EXPECT_EQ(stored("distinct_id").typeId(), QMetaType::QString);
    EXPECT_THAT(stored("distinct_id").toString().toStdString(), MatchesRegex(kIdentifierPattern));
}

TEST_F(RegionPaneTest, PickingUsAndGoingBackKeepsUsAndTheIdentifier) {
    openAtThePane();
    // One step down from Europe at index 0 selects the United States at index 1.
    QTest::keyClick(regions(), Qt::Key_Down);
    ASSERT_EQ(regions()->currentText().toStdString(), "United States");
    pressBack();
    EXPECT_EQ(heading(), "Welcome");
    EXPECT_EQ(lineOnDisk("selectedRegion"), "selectedRegion=1") << "kept although the user went back";
    // The whole line is kept for the comparison at the end, which shows that leaving the pane
    // again does not make a new identifier.
    const QByteArray identifier = lineOnDisk("distinct_id");
    EXPECT_THAT(identifier.toStdString(), MatchesRegex(std::string("distinct_id=") + kIdentifierPattern));

    // Enters the pane again from the welcome page, then leaves it for the final page and comes
    // back, so the stored choice is seen after an entry in each direction.
    pressContinue();
    EXPECT_EQ(regions()->currentText().toStdString(), "United States");
    pressContinue();
    pressBack();
    EXPECT_EQ(regions()->currentText().toStdString(), "United States") << "entered backwards from the final page";
    pressContinue();
    EXPECT_EQ(lineOnDisk("selectedRegion"), "selectedRegion=1");
    EXPECT_EQ(lineOnDisk("distinct_id"), identifier) << "made once";
}

TEST_F(RegionPaneTest, LeavingIsAllowedInBothDirections) {
    // The pane is used without a window here, so it is asked to leave without having been entered.
    LoadedPanes loaded = loadPanes({QStringLiteral(PELIKO_ZONE_PICKER)});
    ASSERT_EQ(loaded.panes.size(), 1u);
    EXPECT_TRUE(loaded.panes[0]->shouldExitPane(InstallerDirection::forward)) << "even before the pane was entered";
    EXPECT_TRUE(loaded.panes[0]->shouldExitPane(InstallerDirection::backward));
    // Even without an entry the exit writes a valid index, that of Europe.
    EXPECT_EQ(lineOnDisk("selectedRegion"), "selectedRegion=0");

    // A second pane, now in a window, shows that the window also acts on the permission in both
    // directions.
    openAtThePane();
    pressBack();
    EXPECT_EQ(heading(), "Welcome");
    pressContinue();
    pressContinue();
    EXPECT_EQ(heading(), "Finished");
}

struct IdentifierCase {
    const char* name;
    QVariant value;
};

// Shows the case's name when a test fails, in place of the bytes of the struct.
void PrintTo(const IdentifierCase& row, std::ostream* out) { *out << row.name; }

class AStoredIdentifier : public RegionPaneTest, public testing::WithParamInterface<IdentifierCase> {};

TEST_P(AStoredIdentifier, IsWrittenBackUnchanged) {
    // Has to be in place before the pane opens, so that the pane meets an identifier it did not
    // make.
    store("distinct_id", GetParam().value);
    const QByteArray line = lineOnDisk("distinct_id");
    const QVariant before = stored("distinct_id");
    // If the key were not on disk, the comparison after leaving could succeed on two empty lines.
    ASSERT_FALSE(line.isEmpty());

    openAtThePane();
    pressContinue();
    // The raw line shows that the written form is unchanged; the value and its type show that it
    // still reads back as before. The region is written in the same step, so the pane did save on
    // leaving.
    EXPECT_EQ(lineOnDisk("distinct_id"), line);
    EXPECT_EQ(stored("distinct_id"), before);
    EXPECT_EQ(stored("distinct_id").typeId(), before.typeId());
    EXPECT_EQ(lineOnDisk("selectedRegion"), "selectedRegion=0");
}

// QSettings writes these kinds in different forms, for example a rectangle as @Rect(1 2 3 4), so
// turning the value into text and back would show. The byte array gets its length explicitly
// because its first byte is zero. The lower-case UUID and the free text do not match the pattern
// for new identifiers and must still be left alone.
INSTANTIATE_TEST_SUITE_P(
    OfAnyKind, AStoredIdentifier,
    testing::Values(IdentifierCase{"integer", QVariant::fromValue<qlonglong>(42)},
                    IdentifierCase{"bytes", QByteArray("\x00\x01id", 4)},
                    IdentifierCase{"map", QVariantMap{{QStringLiteral("made"), 2020}}},
                    IdentifierCase{"rectangle", QRect(1, 2, 3, 4)},
                    IdentifierCase{"list", QStringList{QStringLiteral("a"), QStringLiteral("b")}},
                    IdentifierCase{"date", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC)},
                    IdentifierCase{"lower-case UUID", QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")},
                    IdentifierCase{"other text", QStringLiteral("my own id")}),
    [](const testing::TestParamInfo<IdentifierCase>& info) { return test::testName(info.param.name); });

struct IndexCase {
    const char* name;
    QVariant value;
    // The index expected both in the list and in the settings after leaving.
    int selected;
};

void PrintTo(const IndexCase& row, std::ostream* out) { *out << row.name; }

class AStoredIndex : public RegionPaneTest, public testing::WithParamInterface<IndexCase> {};

// An index that names no region selects Europe, so leaving keeps 0, never -1
// or the stray value.
TEST_P(AStoredIndex, SelectsItsRegionOrEurope) {
    store("selectedRegion", GetParam().value);
    openAtThePane();
    // A stray value must not add an entry to the list either.
    EXPECT_EQ(regions()->count(), 4);
    EXPECT_EQ(regions()->currentIndex(), GetParam().selected);
    pressContinue();
    EXPECT_EQ(lineOnDisk("selectedRegion"), "selectedRegion=" + QByteArray::number(GetParam().selected));
}

// The valid indices run from 0 to 3, so -1 and 4 are the nearest values outside.
// 9223372036854775808 is one more than a signed 64-bit integer can hold. Digits as text count as a
// number, but "1.5" is neither cut nor rounded to a region. The truth value and the byte array
// would both become 1 in a plain QVariant conversion and select the United States, yet Europe is
// expected.
INSTANTIATE_TEST_SUITE_P(
    Read, AStoredIndex,
    testing::Values(IndexCase{"integer 2", QVariant::fromValue<qlonglong>(2), 2},
                    IndexCase{"text 3", QStringLiteral("3"), 3},
                    IndexCase{"minus one", QVariant::fromValue<qlonglong>(-1), 0},
                    IndexCase{"four", QVariant::fromValue<qlonglong>(4), 0},
                    IndexCase{"text 99", QStringLiteral("99"), 0},
                    IndexCase{"past 64 bits", QStringLiteral("9223372036854775808"), 0},
                    IndexCase{"word", QStringLiteral("abc"), 0},
                    IndexCase{"fraction", QStringLiteral("1.5"), 0},
                    IndexCase{"empty text", QString(), 0},
                    IndexCase{"truth", true, 0},
                    IndexCase{"bytes", QByteArray("1"), 0},
                    IndexCase{"list", QStringList{QStringLiteral("1"), QStringLiteral("2")}, 0},
                    IndexCase{"rectangle", QRect(1, 1, 1, 1), 0}),
    [](const testing::TestParamInfo<IndexCase>& info) { return test::testName(info.param.name); });

struct LanguageCase {
    const char* name;
    QLocale locale;
    const char* title;
    const char* note;
    // In the order of the list, since the test compares position by position.
    std::vector<std::string> entries;
};

void PrintTo(const LanguageCase& row, std::ostream* out) { *out << row.name; }

// The texts of the user's language; with a table that lacks a key, the key
// itself. A German table of two keys stands beside the plug-in's tables.
class TheTexts : public RegionPaneTest, public testing::WithParamInterface<LanguageCase> {
protected:
    // Registered once for the suite and removed after it, so the German table is not there for
    // tests of other suites.
    static void SetUpTestSuite() {
        ASSERT_TRUE(QResource::registerResource(QStringLiteral(PELIKO_PARTIAL_STRING_TABLE)));
    }
    static void TearDownTestSuite() { QResource::unregisterResource(QStringLiteral(PELIKO_PARTIAL_STRING_TABLE)); }
};

TEST_P(TheTexts, FollowTheUsersLanguage) {
    // Replaces the locale from SetUp() before the plug-in is loaded and the pane builds its texts.
    QLocale::setDefault(GetParam().locale);
    openAtThePane();
    EXPECT_EQ(heading(), GetParam().title);
    EXPECT_EQ(note(), GetParam().note);
    EXPECT_THAT(entries(), ElementsAreArray(GetParam().entries));
}

// French has no table and gets the English texts. German has a table, so its gaps are not filled
// from English: the note and Europe are translated, while the title and the other regions appear
// as their keys, such as "PaneTitle" and "Chinese". "Other" reads the same as key and as English
// text.
INSTANTIATE_TEST_SUITE_P(
    OfThePane, TheTexts,
    testing::Values(LanguageCase{"English", QLocale(QLocale::English, QLocale::UnitedKingdom), "Region",
                                 "Choose the region where you use the printer.",
                                 {"Europe", "United States", "China", "Other"}},
                    LanguageCase{"Japanese", QLocale(QLocale::Japanese, QLocale::Japan), "地域",
                                 "プリンターを使用する地域を選択してください。",
                                 {"ヨーロッパ", "アメリカ合衆国", "中国", "その他"}},
                    LanguageCase{"French, without a table", QLocale(QLocale::French, QLocale::France), "Region",
                                 "Choose the region where you use the printer.",
                                 {"Europe", "United States", "China", "Other"}},
                    LanguageCase{"German, with two keys", QLocale(QLocale::German, QLocale::Germany), "PaneTitle",
                                 "Wählen Sie die Region, in der Sie den Drucker verwenden.",
                                 {"Europa", "US", "Chinese", "Other"}}),
    [](const testing::TestParamInfo<LanguageCase>& info) { return test::testName(info.param.name); });

} // namespace
} // namespace peliko
