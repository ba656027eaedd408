/*
 * Drives the terms pane with simulated clicks and keys inside a shown main window, then checks the
 * stored policy, the shared analytics data and the text in the sheets. The tests share a fixture
 * that owns the window, the policy and the current pane; a test sets its starting consent and
 * region before makePane(), so that the pane is built on them. The shared analytics object
 * outlives a single test, so the tests that check it first write the values they compare. The
 * tests on missing and unreadable texts use a temporary folder and open the privacy sheet
 * directly, without a pane.
 */
#include "core/Model/PolicyHandling.h"
#include "core/PostHog/DatasForPostHog.h"
#include "panes/Terms/LanguageSettings.h"
#include "panes/Terms/TermsAndConditionsItem.h"
#include "tests/panes/PaneTestSupport.h"
#include "window/Views/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <set>

namespace peliko {
namespace {

// The terms pane in the main window, on a consent and a region of the test's choosing.
class TermsPaneTest : public testing::Test {
protected:
    TermsPaneTest() {
        window_.resize(512, 610);
        window_.show();
    }

    // A second call replaces the pane: the new one is built first, then the old one is deleted, so
    // references taken from the old pane must not be used afterwards.
    TermsAndConditionsItem& makePane() {
        pane_ = std::make_unique<TermsAndConditionsItem>(policy_, &window_);
        pane_->setGeometry(0, 0, 512, 465);
        // Qt keeps a child hidden when it is added to a window already on screen, so the pane
        // needs a show() of its own.
        pane_->show();
        return *pane_;
    }

    // Asks whether the picker would show if the pane did, so the answer does not depend on the
    // state of the window.
    bool consentPickerShown() const { return pane_->consentPicker().isVisibleTo(pane_.get()); }
    // Reads the consent from the data of the current entry, not from its position or wording. It
    // works for a hidden picker too.
    AgreeLogCollection consentShown() const {
        return static_cast<AgreeLogCollection>(pane_->consentPicker().currentData().toInt());
    }

    // Members are destroyed from the last to the first, so the pane goes while its policy and its
    // parent window still exist. Keep pane_ below both.
    MainWindow window_;
    PolicyHandling policy_;
    std::unique_ptr<TermsAndConditionsItem> pane_;
};

// One row of the region table. pickerShown is what is expected after the choice; the visibility
// before it is worked out from `from` in the test.
struct RegionCase {
    Region from;
    AgreeLogCollection consent;
    Region to;
    bool pickerShown;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RegionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RegionCase& rule, std::ostream* out) {
    *out << "region " << rawValue(rule.from) << " with consent " << rawValue(rule.consent) << " to region "
         << rawValue(rule.to);
}

// The fixture already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class RegionRuleTest : public TermsPaneTest, public testing::WithParamInterface<RegionCase> {};

TEST_P(RegionRuleTest, AChosenRegionSetsTheAnalyticsRegionAtOnceAndLeavesTheConsentAsItWas) {
    const RegionCase& rule = GetParam();
    policy_.setSelectedRegion(rule.from);
    policy_.setSelectedLogCollection(rule.consent);
    // Policy and analytics start out equal, so a difference found later comes from building the
    // pane or from the choice.
    DatasForPostHog::shared().region = rule.from;
    DatasForPostHog::shared().selectedLogCollection = rawValue(rule.consent);
    makePane();
    EXPECT_EQ(consentPickerShown(), rule.from == Region::Europe || rule.from == Region::US);

    // The region's number serves as the entry to choose, so the picker has to list the regions in
    // the order of their values.
    test::choose(pane_->regionPicker(), static_cast<int>(rule.to));
    EXPECT_EQ(policy_.selectedRegion(), rule.to);
    EXPECT_EQ(policy_.selectedLogCollection(), rule.consent) << "a region is no choice of consent";
    EXPECT_EQ(DatasForPostHog::shared().region, rule.to);
    EXPECT_EQ(consentPickerShown(), rule.pickerShown);
    // Checked for a hidden picker as well: going from US to Chinese hides it, but its current
    // entry must still be Disagree.
    EXPECT_EQ(consentShown(), rule.consent);
    EXPECT_EQ(DatasForPostHog::shared().selectedLogCollection, rawValue(rule.consent))
        << "the consent waits for a save";
}

// The rows cover each change of the picker: Europe to US keeps it, US to Chinese hides it, Chinese
// to Europe brings it back, and Chinese to other leaves it hidden.
INSTANTIATE_TEST_SUITE_P(
    Regions, RegionRuleTest,
    testing::Values(RegionCase{Region::Europe, AgreeLogCollection::Disagree, Region::US, true},
                    RegionCase{Region::US, AgreeLogCollection::Disagree, Region::Chinese, false},
                    RegionCase{Region::Europe, AgreeLogCollection::Disagree, Region::other, false},
                    RegionCase{Region::Chinese, AgreeLogCollection::Disagree, Region::Europe, true},
                    RegionCase{Region::other, AgreeLogCollection::Agree, Region::US, true},
                    RegionCase{Region::Chinese, AgreeLogCollection::Agree, Region::other, false}),
    [](const testing::TestParamInfo<RegionCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(TermsPaneTest, AChoiceOfConsentChangesTheConsentAlone) {
    policy_.setSelectedRegion(Region::US);
    policy_.setSelectedLogCollection(AgreeLogCollection::Agree);
    // Differs from the policy's US on purpose. If choosing a consent also passed the region on,
    // this would turn into US and the check below would fail.
    DatasForPostHog::shared().region = Region::Europe;
    makePane();

    test::choose(pane_->consentPicker(), 1);
    EXPECT_EQ(policy_.selectedLogCollection(), AgreeLogCollection::Disagree);
    EXPECT_EQ(policy_.selectedRegion(), Region::US);
    EXPECT_EQ(DatasForPostHog::shared().region, Region::Europe);
    EXPECT_TRUE(consentPickerShown());
}

TEST_F(TermsPaneTest, TheSheetsCloseByOkReturnAndKeypadEnter) {
    makePane();
    QTest::mouseClick(&pane_->viewTermsButton(), Qt::LeftButton);
    ASSERT_TRUE(pane_->termsSheet());
    EXPECT_TRUE(pane_->showViewTerms());
    EXPECT_FALSE(pane_->termsSheet()->text().text().isEmpty());
    // The key goes to the window, not to the sheet, so this also shows that an open sheet gets
    // Return wherever it is pressed in the window.
    QTest::keyClick(&window_, Qt::Key_Return);
    EXPECT_FALSE(pane_->showViewTerms());

    QTest::mouseClick(&pane_->viewTermsButton(), Qt::LeftButton);
    QTest::mouseClick(&pane_->termsSheet()->okButton(), Qt::LeftButton);
    EXPECT_FALSE(pane_->showViewTerms());

    QTest::mouseClick(&pane_->viewPrivacyButton(), Qt::LeftButton);
    ASSERT_TRUE(pane_->privacySheet());
    EXPECT_TRUE(pane_->showPrivacyPolicy());
    // Qt gives the keypad's Enter a key code of its own, separate from Key_Return, so each needs
    // its own check.
    QTest::keyClick(&window_, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(pane_->showPrivacyPolicy());
}

TEST_F(TermsPaneTest, ReturnInTheOpenLanguageListChoosesTheLanguageAndLeavesTheSheetUp) {
    makePane();
    QTest::mouseClick(&pane_->viewPrivacyButton(), Qt::LeftButton);
    ASSERT_TRUE(pane_->privacySheet());
    QComboBox& picker = pane_->privacySheet()->languagePicker();
    ASSERT_EQ(picker.currentData().toString(), "english");
    picker.showPopup();
    // Without an open list the keys below would say nothing about who gets Return first.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);

    // One step down from English has to land on German, so this relies on the order of the
    // languages in the list.
    QTest::keyClick(picker.view(), Qt::Key_Down);
    QTest::keyClick(picker.view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(pane_->languageSettings().selectedLanguage(), "german");
    EXPECT_TRUE(pane_->showPrivacyPolicy()) << "the list's Return is not the sheet's";

    // With the list closed, the same key now reaches the sheet and closes it.
    QTest::keyClick(&window_, Qt::Key_Return);
    EXPECT_FALSE(pane_->showPrivacyPolicy());
}

TEST_F(TermsPaneTest, ThePrivacySheetShowsEachLanguagesOwnTextStartingWithEnglish) {
    makePane();
    EXPECT_EQ(pane_->languageSettings().fileContent(), "") << "nothing is loaded before the sheet shows";
    QTest::mouseClick(&pane_->viewPrivacyButton(), Qt::LeftButton);
    ViewPrivacyPolicyPopupView& sheet = *pane_->privacySheet();
    const QDir folder(LanguageSettings::privacyPolicyFolder());
    // The expected text is read from the folder the application itself uses, so editing a policy
    // text does not break the test.
    EXPECT_EQ(sheet.text().text(), test::fileText(folder.filePath("english.txt")));
    EXPECT_EQ(sheet.languagePicker().currentText(), "English");

    // A set drops duplicates: if two languages showed the same text, it would end up smaller than
    // the language table.
    std::set<QString> texts;
    for (std::size_t index = 0; index < kPrivacyLanguages.size(); ++index) {
        const QString code = QString::fromUtf8(kPrivacyLanguages[index].code);
        SCOPED_TRACE(code.toStdString());
        test::choose(sheet.languagePicker(), static_cast<int>(index));
        EXPECT_EQ(pane_->languageSettings().selectedLanguage(), code);
        const QString text = test::fileText(folder.filePath(code + ".txt"));
        EXPECT_FALSE(text.isEmpty());
        EXPECT_EQ(sheet.text().text(), text);
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), kPrivacyLanguages.size()) << "every language has a text of its own";
}

TEST_F(TermsPaneTest, ANewPaneStartsAgainInEnglish) {
    // Setting the language loads its text even with no sheet open. The check below makes sure the
    // first pane has something that a new one could wrongly carry over.
    makePane().languageSettings().setSelectedLanguage(QStringLiteral("german"));
    ASSERT_FALSE(pane_->languageSettings().fileContent().isEmpty());

    TermsAndConditionsItem& again = makePane();
    EXPECT_EQ(again.languageSettings().selectedLanguage(), "english");
    EXPECT_EQ(again.languageSettings().fileContent(), "");
}

// A folder of privacy texts that lacks Korean and holds French that is no UTF-8.
class PrivacyTextsTest : public TermsPaneTest {
protected:
    PrivacyTextsTest() {
        write("english.txt", "English policy");
        write("german.txt", "Deutsche Erklärung");
        // The bytes FF and FE never occur in UTF-8. This file can be opened but not decoded, a
        // different failure from Korean's missing file.
        write("french.txt", "Politique \xff\xfe");
    }

    // A function of its own because ASSERT_TRUE returns from the enclosing function and does not
    // compile in a constructor. The file is flushed and closed when `file` goes out of scope.
    void write(const char* name, const char* content) {
        QFile file(QDir(folder_.path()).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The console lines of choosing the language at `index`, and the text shown after.
    std::pair<std::string, QString> chooseLanguage(ViewPrivacyPolicyPopupView& sheet, int index) {
        // GoogleTest allows one capture of stdout at a time, so it is ended below before anything
        // else can start another. The braces evaluate left to right: first the console text, then
        // the sheet's.
        testing::internal::CaptureStdout();
        test::choose(sheet.languagePicker(), index);
        return {testing::internal::GetCapturedStdout(), sheet.text().text()};
    }

    // Gives -1 for a code that is not in the table.
    static int indexOf(const char* code) {
        for (std::size_t index = 0; index < kPrivacyLanguages.size(); ++index) {
            // The view makes this a comparison of characters; two plain char pointers would be
            // compared by address.
            if (std::string_view(kPrivacyLanguages[index].code) == code) {
                return static_cast<int>(index);
            }
        }
        return -1;
    }

    QTemporaryDir folder_;
};

TEST_F(PrivacyTextsTest, ALanguageWithoutAReadableFileKeepsThePreviousTextAndSaysSoOnTheConsole) {
    // Declared before the sheet, which works on it, so that it is destroyed after the sheet.
    LanguageSettings settings(folder_.path());
    ViewPrivacyPolicyPopupView sheet(settings, &window_);
    sheet.present();
    ASSERT_EQ(sheet.text().text(), "English policy");

    EXPECT_EQ(chooseLanguage(sheet, indexOf("korean")),
              std::make_pair(std::string("File not found for language: korean\n"), QStringLiteral("English policy")));
    // The choice itself stands although its text could not be loaded; only the text stays behind.
    EXPECT_EQ(settings.selectedLanguage(), "korean");
    EXPECT_EQ(chooseLanguage(sheet, indexOf("german")),
              std::make_pair(std::string(), QStringLiteral("Deutsche Erklärung")));
    settings.setSelectedLanguage(QStringLiteral("english"));
    EXPECT_EQ(sheet.languagePicker().currentText(), "English") << "the picker follows the language";
    EXPECT_EQ(sheet.text().text(), "English policy");
    // Moves away from English first, so that the French failure below can tell keeping the
    // previous text from falling back to English.
    EXPECT_EQ(chooseLanguage(sheet, indexOf("german")).second, QStringLiteral("Deutsche Erklärung"));
    EXPECT_EQ(chooseLanguage(sheet, indexOf("french")),
              std::make_pair(std::string("Failed to read file for language: french\n"),
                             QStringLiteral("Deutsche Erklärung")));
}

TEST_F(PrivacyTextsTest, WithoutAnyFileTheSheetStaysEmpty) {
    // This subfolder is never created, so even the English text that the sheet starts with cannot
    // be found.
    LanguageSettings settings(QDir(folder_.path()).filePath("missing"));
    ViewPrivacyPolicyPopupView sheet(settings, &window_);
    // The capture has to begin before present(), since that call is what loads the first text and
    // writes the message.
    testing::internal::CaptureStdout();
    sheet.present();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "File not found for language: english\n");
    EXPECT_EQ(sheet.text().text(), "");
}

} // namespace
} // namespace peliko
