/*
 * Checks the localization tables and the function that fills placeholders in their texts. Two
 * lists hold the keys the program looks up; the parameterised tests read each language's JSON
 * resource directly and compare it with both lists in both directions. The later tests go through
 * the text members and LanguageManager instead, so they also cover the lookup and its fallback,
 * where a missing key stands as its own text. No test here sets a language, so the comparison with
 * the English table depends on the shared manager giving English texts.
 */
#include "core/LanguageManager.h"
#include "core/LocalizedFormat.h"
#include "core/Strings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace peliko {
namespace {

// The member is held as a function pointer, not as its text, so building the list looks nothing
// up; a text is fetched when a test calls the pointer.
struct MemberKey {
    const QString& (*member)();
    const char* key;
};

// Every member with its key, spelled out here so that a wrong key in the
// member table shows; the English table must have an entry for each.
const MemberKey kMembers[] = {
    {Strings::titles, "title"},
    {Strings::bluetoothSettingTabTitle, "bluetooth-settings"},
    {Strings::printSettingTabTitle, "print-settings"},
    {Strings::colorCorrectionTabTitle, "color-correction"},
    {Strings::termsandConditionTabTitle, "terms-Condition"},
    {Strings::productInfoTabTitle, "product-info"},
    {Strings::bluetoothConnection, "bluetooth-connection"},
    {Strings::connectedprinter, "connected-printer"},
    {Strings::connectablePrinter, "connectable-printer"},
    {Strings::stopSearch, "stop-search"},
    {Strings::search, "search"},
    {Strings::disconnect, "disconnect"},
    {Strings::connected, "connected"},
    {Strings::disconnected, "disconnected"},
    {Strings::noDeviceConnected, "no-device-connected"},
    {Strings::printerconnectionStatus, "printer-connection-status"},
    {Strings::noDeviceConnectedAlert, "no-device-connected-alert"},
    {Strings::filmEnoughAlert, "film-enough-alert"},
    {Strings::print, "print"},
    {Strings::cancel, "cancel"},
    {Strings::apply, "apply"},
    {Strings::ok, "OK"},
    {Strings::connect, "connect"},
    {Strings::troubleConnectionPrinterLink, "trouble-connection-printer-link"},
    {Strings::printerFirmware, "printer-firmware"},
    {Strings::firmwareVersion, "firmware-version"},
    {Strings::firmwareUpdateLink, "firmware-update-link"},
    {Strings::filmInfo, "film-info"},
    {Strings::vexaFilm, "vexa-film"},
    {Strings::filmFormat, "film-format"},
    {Strings::photoSizeDimension, "photo-size-dimension"},
    {Strings::filmSizeDimension, "film-size-dimension"},
    {Strings::photoPrintSize, "photo-print-size"},
    {Strings::filmSize, "film-size"},
    {Strings::numberOfRemainingFilms, "number-reamining films"},
    {Strings::printSetting, "print-setting"},
    {Strings::imageQualitymode, "image-quality-mode"},
    {Strings::printDirection, "print-direction"},
    {Strings::landscape, "landscape"},
    {Strings::printPreview, "print-preview"},
    {Strings::settingNumberOfPrinting, "setting-number-printing"},
    {Strings::numberOfPrintingCopies, "number-printing-copies"},
    {Strings::originalImage, "original-image"},
    {Strings::workingPreview, "working-preview"},
    {Strings::cyan, "cyan"},
    {Strings::red, "red"},
    {Strings::magenta, "magenta"},
    {Strings::green, "green"},
    {Strings::yellow, "yellow"},
    {Strings::blue, "blue"},
    {Strings::brightness, "brightness"},
    {Strings::contrast, "contrast"},
    {Strings::saturation, "saturation"},
    {Strings::saveSettings, "save-settings"},
    {Strings::backToDefaultSettings, "back-default-setting"},
    {Strings::termsToService, "terms-service"},
    {Strings::viewTermsOfService, "view-terms-of-service"},
    {Strings::privacyPolicysettings, "privacy-policy-settings"},
    {Strings::permissionLogCollection, "permission-log collection"},
    {Strings::viewPrivacyPolicy, "view-privacy-policy"},
    {Strings::agreeLogCollection, "agree-log-collection"},
    {Strings::disagreeLogCollection, "disagreelog-collection"},
    {Strings::setLocation, "set-location"},
    {Strings::regionCorrectlyProperUse, "region-correctly-proper-use"},
    {Strings::europe, "europe"},
    {Strings::us, "us"},
    {Strings::chinese, "chinese"},
    {Strings::otherRegion, "region-other"},
    {Strings::pleaseSelectlanguage, "please-select-language"},
    {Strings::pelikoProductWebsite, "peliko-product-website"},
    {Strings::pelikoProductWebsiteLink, "peliko-product-website-link"},
    {Strings::downloadPrinterDrivers, "download-printer-drivers"},
    {Strings::downloadPrinterDeriversLink, "download-printer-drivers-link"},
    {Strings::faq, "faq"},
    {Strings::faqLink, "faq-link"},
    {Strings::viewOSSInfo, "view-oss-info"},
    {Strings::imageTransferProgress, "image-transfer-progress "},
    {Strings::termsOfServiceText, "terms-of-service-text"},
    {Strings::printingTaskProgress, "printing"},
    {Strings::deviceOFFAlert, "device-off-alert"},
    {Strings::invalidNoOfCopiesError, "invalidNoOfCopiesError"},
    {Strings::invalidColorParameterError, "invalidColorParameterError"},
    {Strings::unableToConnect, "unable-to-connect-alert"},
    {Strings::checkPCBle, "check-pc-bluetooth-settings"},
    {Strings::filmEnoughOkCancelAlert, "film-enough-okCancel-alert"},
    {Strings::chooseLFPaper, "LF_paper_msg"},
    {Strings::unknownError, "unknown_error"},
    {Strings::removeBtPairing, "remove_bluetooth_paring_msg"},
    {Strings::error, "error"},
    {Strings::aboutApplicationName, "about-application-name"},
    {Strings::aboutVersion, "about-version"},
    {Strings::printPreviewtext, "print-preview-text"},
};

// The key is decoded as UTF-8, as in the table tests, so that keys written in other scripts would
// match too.
QString localized(const char* key) { return LanguageManager::shared().localizedString(QString::fromUtf8(key)); }

// The addresses are build settings (cmake/PelikoLinks.cmake): their entries
// exist only when a packager sets them.
bool isLinkKey(const QString& key) {
    // A key named here may be absent from a table. An address key that is left out is treated as
    // an ordinary text, and the table test then fails in a build that sets no address.
    return key == "peliko-product-website-link" || key == "download-printer-drivers-link" || key == "faq-link" ||
           key == "firmware-update-link";
}

// The keys the window and the panes look up besides the members: the two
// print modes, the privacy languages' labels and the open-source sheet's texts.
const char* const kFurtherKeys[] = {
    "peliko-Rich Mode", "peliko-Natural Mode", "日本語",    "English", "Deutsch", "Français",
    "Español",          "繁体中文",            "한국어",    "簡体中文", "Português", "Italiano",
    "OSS",              "OSS Information",     "License",   "Url",     "Close",
};

// Reads a table straight from the Qt resources, past LanguageManager, so that the tests have a
// source of their own to compare with. It uses EXPECT because the fatal ASSERT forms work only in
// functions that return void. If the file can't be opened, the empty read fails to parse as well,
// so both expectations report and the caller gets an empty object.
QJsonObject table(const QString& language) {
    QFile file(QStringLiteral(":/localization/%1.json").arg(language));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
    QJsonParseError error;
    const QJsonObject entries = QJsonDocument::fromJson(file.readAll(), &error).object();
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return entries;
}

// The parameter is the language code, which is also the base name of the JSON resource: "ja" reads
// ja.json.
class LocalizationTable : public testing::TestWithParam<const char*> {};

// Works in both directions: each expected key needs a text, and each entry needs an expected key.
// A new text therefore has to be entered in both tables and in one of the two lists together.
TEST_P(LocalizationTable, HasATextForEveryKeyLookedUpAndNoOtherEntry) {
    const QJsonObject entries = table(QString::fromLatin1(GetParam()));
    QStringList expected;
    for (const MemberKey& entry : kMembers) {
        expected << QString::fromUtf8(entry.key);
    }
    for (const char* key : kFurtherKeys) {
        expected << QString::fromUtf8(key);
    }
    for (const QString& key : expected) {
        SCOPED_TRACE(key.toStdString());
        // An absent address passes. One that is present must be a string starting with "http",
        // which admits "https" too; a value of another type reads as an empty string and fails.
        if (isLinkKey(key)) {
            if (entries.contains(key)) {
                EXPECT_TRUE(entries.value(key).toString().startsWith("http"));
            }
            continue;
        }
        // A missing key gives an undefined value, so this one check catches both absence and a
        // wrong type. Being fatal, it ends the test at the first such key, and the later keys and
        // the reverse check are not reached.
        ASSERT_TRUE(entries.value(key).isString());
        // Trimming makes a text of nothing but blanks count as empty.
        EXPECT_FALSE(entries.value(key).toString().trimmed().isEmpty());
    }
    // Keys are compared exactly, including case and blanks. Address entries pass because their
    // keys are in the member list.
    for (const QString& key : entries.keys()) {
        EXPECT_TRUE(expected.contains(key)) << "entry nothing looks up: " << key.toStdString();
    }
}

TEST_P(LocalizationTable, GivesTheProgressTextsExactlyOnePlaceholder) {
    const QJsonObject entries = table(QString::fromLatin1(GetParam()));
    // The blank at the end of the second key belongs to it; without it the lookup gives an empty
    // text and both counts are 0.
    for (const char* key : {"printing", "image-transfer-progress "}) {
        const QString text = entries.value(QString::fromLatin1(key)).toString();
        SCOPED_TRACE(text.toStdString());
        // The two counts together prove that the only percent sign is the placeholder's own. A
        // text such as "50 % %@" would pass the first with 1 and fail the second with 2.
        EXPECT_EQ(text.count(QStringLiteral("%@")), 1);
        EXPECT_EQ(text.count(QLatin1Char('%')), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, LocalizationTable, testing::Values("en", "ja"));

TEST(Strings, EveryMemberIsItsKeysEntryInTheEnglishTableOrTheKeyItself) {
    const QJsonObject entries = table(QStringLiteral("en"));
    // Adding or dropping a row without changing this number fails the test, so the list can't
    // shrink unnoticed.
    ASSERT_EQ(std::size(kMembers), 92u);
    for (const MemberKey& entry : kMembers) {
        SCOPED_TRACE(entry.key);
        const QString key = QString::fromUtf8(entry.key);
        // The key passed to toString is the default for a missing entry, which mirrors the
        // fallback of the lookup. An address that is not set is thus expected to show its key.
        EXPECT_EQ(entry.member(), entries.value(key).toString(key));
    }
}

TEST(Strings, AKeyTheTableLacksShowsItself) {
    EXPECT_EQ(localized("no-such-key"), "no-such-key");
    // The progress key ends in a blank; without it, it is another key.
    EXPECT_EQ(localized("image-transfer-progress"), "image-transfer-progress");
    EXPECT_NE(Strings::imageTransferProgress(), "image-transfer-progress");
}

TEST(Strings, ProgressTextsHoldOnePlaceholderAndNoOtherFormat) {
    // The same two counts as in the table test, but on the texts the members return, so in the
    // language the manager uses.
    for (const QString& text : {Strings::printingTaskProgress(), Strings::imageTransferProgress()}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(text.count(QStringLiteral("%@")), 1);
        EXPECT_EQ(text.count(QLatin1Char('%')), 1);
    }
}

TEST(LocalizedFormat, FillsTheProgressTextsWithTheirOneValue) {
    const QString printing = locailzeWithFormat(Strings::printingTaskProgress(), {": 2 out of 3"});
    // A plain replacement gives the same result only because the text has a single placeholder and
    // no other percent sign. The next check is needed as well: with no placeholder in the text,
    // both sides would be equal without holding the value.
    EXPECT_EQ(printing, QString(Strings::printingTaskProgress()).replace("%@", ": 2 out of 3"));
    EXPECT_TRUE(printing.contains(": 2 out of 3"));
    // The value has a percent sign of its own, which must come through unchanged.
    const QString transfer = locailzeWithFormat(Strings::imageTransferProgress(), {"42 %"});
    EXPECT_EQ(transfer, QString(Strings::imageTransferProgress()).replace("%@", "42 %"));
}

struct FormatCase {
    const char* format;
    QStringList arguments;
    const char* filled;
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a failing case, so it has
// to stay in the namespace of the type.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << '"' << c.format << "\" with \"" << c.arguments.join(QStringLiteral("\", \"")).toStdString() << '"';
}

class LocalizedFormatCases : public testing::TestWithParam<FormatCase> {};

// The formats are keys the table lacks, so they stand as their own text.
TEST_P(LocalizedFormatCases, UsesTheFirstAndTheLastValue) {
    EXPECT_EQ(locailzeWithFormat(QString::fromUtf8(GetParam().format), GetParam().arguments),
              QString::fromUtf8(GetParam().filled));
}

// The first placeholder takes the first value and the second takes the last, so three values give
// "a and c" and one gives "a and a". Without values both become empty, and a third placeholder
// stays as it is. "%%" turns into "%", while "%d", "%s", "%n" and a lone "%" are kept. A value
// that looks like a format is not scanned again. The cases are named by index because test names
// can't hold the characters of the formats.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocalizedFormatCases,
    testing::Values(FormatCase{"copy %@", {"1"}, "copy 1"},
                    FormatCase{"%@ and %@", {"a"}, "a and a"},
                    FormatCase{"%@ and %@", {"a", "b"}, "a and b"},
                    FormatCase{"%@ and %@", {"a", "b", "c"}, "a and c"},
                    FormatCase{"%@ and %@", {}, " and "},
                    FormatCase{"%2$@ before %1$@", {"a", "b"}, "b before a"},
                    FormatCase{"%@, %@, %@", {"a", "b"}, "a, b, %@"},
                    FormatCase{"100%% of %@", {"x"}, "100% of x"},
                    FormatCase{"%d %s %n %@ %", {"x"}, "%d %s %n x %"},
                    FormatCase{"%@", {"%@ %d %%"}, "%@ %d %%"},
                    FormatCase{"no placeholder", {"x"}, "no placeholder"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return "Case" + std::to_string(info.index); });

} // namespace
} // namespace peliko
