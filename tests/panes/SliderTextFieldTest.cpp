/*
 * Checks how a numeric text field follows a bound value, filters what is entered, commits accepted
 * numbers through a callback and raises a sheet for entries it refuses. FieldOnValue shows the
 * field, changes its text or focus and lets the event loop settle before results are read, because
 * a changed value is followed only once events run. The usual order is begin editing, enter, end
 * editing, then OK. EventHandler::showSheet, which holds the print back, is static and so outlives
 * a single test.
 */
#include "core/Model/EventHandler.h"
#include "panes/ColorCorrection/SliderTextField.h"
#include "tests/panes/PaneTesting.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestNames.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace peliko {
namespace {

// A field bound to the cyan-red value, shown in a window of its own, its
// commits recorded from the moment it has shown.
class FieldOnValue {
public:
    // The static flag is cleared first so that an earlier test cannot leave it raised. The window
    // is made active because keyboard focus, which begins and ends an edit, needs an active
    // window. Clearing the commits last drops the one made on being shown.
    explicit FieldOnValue(qint64 value) {
        EventHandler::showSheet = false;
        values.setValueCR(value);
        field = new SliderTextField(test::cyanRedValue(values), [this](qint64 v) { commits.push_back(v); }, &window);
        window.resize(120, 60);
        window.show();
        QApplication::setActiveWindow(&window);
        test::settleEvents();
        commits.clear();
    }

    // One edit that leaves `text` in the field, as typing or a paste does.
    void enter(const QString& text) {
        // The whole text arrives as one change, so 12 is judged once and commits {12}; typed key
        // by key, the 1 would be judged first.
        field->lineEdit()->setText(text);
        test::settleEvents();
    }

    void beginEditing() {
        field->lineEdit()->setFocus();
        test::settleEvents();
    }

    void endEditing() {
        field->lineEdit()->clearFocus();
        test::settleEvents();
    }

    void pressOk() {
        ASSERT_NE(field->invalidValueSheet(), nullptr);
        QTest::mouseClick(field->invalidValueSheet()->okButton(), Qt::LeftButton);
        test::settleEvents();
    }

    // The order of declaration matters: members are destroyed in reverse, so window takes the
    // field with it while the values and the commit list the field works on still exist.
    ColorGradientValue values;
    std::vector<qint64> commits;
    QWidget window;
    SliderTextField* field;
};

TEST(SliderTextFieldTest, BeingShownTakesTheValuesTextAndCommitsItOnce) {
    ColorGradientValue values;
    values.setValueCR(-17);
    std::vector<qint64> commits;
    QWidget window;
    // Built by hand because FieldOnValue clears the very commit this test is about. Nothing may be
    // committed until the field is shown.
    auto* field = new SliderTextField(test::cyanRedValue(values), [&](qint64 v) { commits.push_back(v); }, &window);
    EXPECT_TRUE(commits.empty());
    window.show();
    test::settleEvents();
    EXPECT_EQ(field->text(), QStringLiteral("-17"));
    EXPECT_EQ(commits, std::vector<qint64>{-17});
}

TEST(SliderTextFieldTest, AChangedValueBecomesTheTextAndIsCommittedThroughIt) {
    FieldOnValue fixture(7);
    // Only the bound value is set here; the commit of -42 comes from the field taking it over as
    // its text.
    fixture.values.setValueCR(-42);
    test::settleEvents();
    EXPECT_EQ(fixture.field->text(), QStringLiteral("-42"));
    EXPECT_EQ(fixture.commits, std::vector<qint64>{-42});
}

TEST(SliderTextFieldTest, ALetterTypedAfterAFiveIsDroppedAndFiveIsCommittedTwice) {
    FieldOnValue fixture(5);
    fixture.beginEditing();
    QTest::keyClick(fixture.field->lineEdit(), Qt::Key_A);
    test::settleEvents();
    EXPECT_EQ(fixture.field->text(), QStringLiteral("5"));
    EXPECT_EQ(fixture.field->lineEdit()->text(), QStringLiteral("5"));
    // The value was 5 all along, so a commit marks an accepted text and not a change of value.
    EXPECT_EQ(fixture.commits, (std::vector<qint64>{5, 5}));
}

// One entry and its outcome, starting from a value of 7. An entry that is not accepted leaves the
// value at 7 and commits empty; otherwise commits lists the callback's calls in order, repeats
// included.
struct TextRuleCase {
    const char* entered;
    const char* text;
    qint64 value;
    std::vector<qint64> commits;
    bool sheet;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the entry in failure
// messages instead of the struct's bytes.
void PrintTo(const TextRuleCase& row, std::ostream* out) { *out << '"' << row.entered << '"'; }

class SliderTextFieldRuleTest : public testing::TestWithParam<TextRuleCase> {};

// From a field showing 7, being edited: what an edit leaves in the field,
// in the value, in the commits and in the sheet flag. The text rule never
// raises the print's flag, and a sheet coming up does not end the editing.
TEST_P(SliderTextFieldRuleTest, AnEditEndsInTheseTextValueCommitsAndSheet) {
    const TextRuleCase& row = GetParam();
    FieldOnValue fixture(7);
    fixture.beginEditing();
    fixture.enter(QString::fromLatin1(row.entered));
    EXPECT_EQ(fixture.field->text(), QString::fromLatin1(row.text));
    EXPECT_EQ(fixture.field->lineEdit()->text(), QString::fromLatin1(row.text));
    EXPECT_EQ(fixture.values.valueCR(), row.value);
    EXPECT_EQ(fixture.commits, row.commits);
    EXPECT_EQ(fixture.field->showSheet(), row.sheet);
    EXPECT_EQ(fixture.field->invalidValueSheet() != nullptr && fixture.field->invalidValueSheet()->isVisible(),
              row.sheet);
    EXPECT_FALSE(EventHandler::showSheet);
}

// The limits are inclusive: 50 and -50 are committed, 51 and -51 raise the sheet. The second minus
// of -- is dropped and the sheet comes up, while a single - raises none. 1000 is cut to 100, still
// out of range. Twenty nines exceed the qint64 maximum and are kept whole. 007 equals the value
// already held, so its text stays; 000 changes 7 to 0 and the text follows.
INSTANTIATE_TEST_SUITE_P(
    Entries, SliderTextFieldRuleTest,
    testing::Values(TextRuleCase{"12", "12", 12, {12}, false}, TextRuleCase{"50", "50", 50, {50}, false},
                    TextRuleCase{"-50", "-50", -50, {-50}, false}, TextRuleCase{"5a", "5", 5, {5, 5}, false},
                    TextRuleCase{"+5", "5", 5, {5, 5}, false}, TextRuleCase{"007", "007", 7, {7}, false},
                    // Accepted, then the field follows the new value's own text and commits it again.
                    TextRuleCase{"-0", "0", 0, {0, 0}, false}, TextRuleCase{"000", "0", 0, {0, 0, 0}, false},
                    TextRuleCase{"", "", 7, {}, false}, TextRuleCase{"x", "", 7, {}, false},
                    TextRuleCase{"-", "-", 7, {}, false}, TextRuleCase{"--", "-", 7, {}, true},
                    TextRuleCase{"--5", "-5", -5, {-5, -5}, false}, TextRuleCase{"5-", "5-", 7, {}, true},
                    TextRuleCase{"51", "51", 7, {}, true}, TextRuleCase{"-51", "-51", 7, {}, true},
                    TextRuleCase{"1000", "100", 7, {}, true},
                    TextRuleCase{"99999999999999999999", "99999999999999999999", 7, {}, true}),
    [](const auto& info) { return test::testName(std::string("entered_") + info.param.entered); });

// What OK makes of an entry from a value of 0. Unfinished entries such as -, 00 and the empty text
// hold the print back once editing ends; 51 or 5- raise the sheet without doing so.
struct SheetCase {
    const char* entered;
    // The print's flag after the end of editing.
    bool printHeldBack;
    const char* textAfterOk;
    qint64 valueAfterOk;
    std::vector<qint64> commitsOfOk;
};

void PrintTo(const SheetCase& row, std::ostream* out) { *out << '"' << row.entered << '"'; }

class SliderTextFieldSheetTest : public testing::TestWithParam<SheetCase> {};

// From a field showing 0, edited and left: the sheet is up, and its OK
// brings the text back into range (dropping digits toward zero) or back to
// the value, commits what it accepts and lets the print go on.
TEST_P(SliderTextFieldSheetTest, OkBringsTheEntryBack) {
    const SheetCase& row = GetParam();
    FieldOnValue fixture(0);
    fixture.beginEditing();
    fixture.enter(QString::fromLatin1(row.entered));
    fixture.endEditing();
    ASSERT_TRUE(fixture.field->showSheet());
    EXPECT_EQ(EventHandler::showSheet, row.printHeldBack);

    // Commits made by the entry itself are dropped, leaving the ones OK causes.
    fixture.commits.clear();
    fixture.pressOk();
    EXPECT_FALSE(fixture.field->showSheet());
    EXPECT_EQ(fixture.field->invalidValueSheet(), nullptr);
    EXPECT_FALSE(EventHandler::showSheet);
    EXPECT_EQ(fixture.field->text(), QString::fromLatin1(row.textAfterOk));
    EXPECT_EQ(fixture.values.valueCR(), row.valueAfterOk);
    EXPECT_EQ(fixture.commits, row.commitsOfOk);
}

// 51 loses its last digit and becomes 5, -123 becomes -12, and 1000 ends at 10 rather than at the
// limit 50. 5- is no number, so the text returns to the value 0. Twenty nines do not fit in
// qint64: OK takes the sheet down but leaves the text and commits nothing.
INSTANTIATE_TEST_SUITE_P(
    Entries, SliderTextFieldSheetTest,
    testing::Values(SheetCase{"", true, "0", 0, {0}}, SheetCase{"-", true, "0", 0, {0}},
                    SheetCase{"-0", true, "0", 0, {0}}, SheetCase{"-00", true, "0", 0, {0}},
                    SheetCase{"00", true, "0", 0, {0}}, SheetCase{"51", false, "5", 5, {5}},
                    SheetCase{"-123", false, "-12", -12, {-12}}, SheetCase{"1000", false, "10", 10, {10}},
                    SheetCase{"5-", false, "0", 0, {0}},
                    SheetCase{"99999999999999999999", false, "99999999999999999999", 0, {}}),
    [](const auto& info) { return test::testName(std::string("entered_") + info.param.entered); });

TEST(SliderTextFieldTest, FiftyOneTypedQuicklyKeepsItsTextAndItsSheet) {
    FieldOnValue fixture(0);
    fixture.beginEditing();
    fixture.field->lineEdit()->selectAll();
    // Both keys arrive before the event loop turns: the value the "5" set
    // is followed only after the "1".
    QTest::keyClick(fixture.field->lineEdit(), Qt::Key_5);
    QTest::keyClick(fixture.field->lineEdit(), Qt::Key_1);
    test::settleEvents();
    EXPECT_TRUE(fixture.field->showSheet());
    EXPECT_NE(fixture.field->invalidValueSheet(), nullptr);
    EXPECT_EQ(fixture.field->text(), QStringLiteral("51"));
    EXPECT_EQ(fixture.field->lineEdit()->text(), QStringLiteral("51"));
    // 5 was accepted on the way and 51 refused, so value and text now differ; the delayed
    // follow-up of 5 must not overwrite the 51.
    EXPECT_EQ(fixture.values.valueCR(), 5);
}

// Rows need an unfinished entry, since the print must be held back before the sheet goes. A
// valueChanged row also needs a value other than 0, because 0 is what the test sets.
struct LeftSheetCase {
    // The value the field shows before the entry.
    qint64 value;
    const char* entered;
    // How the sheet goes without its OK.
    enum class Way { valueChanged, fieldDeleted } way;
};

void PrintTo(const LeftSheetCase& row, std::ostream* out) {
    *out << '"' << row.entered << (row.way == LeftSheetCase::Way::valueChanged ? "\" value changed" : "\" deleted");
}

class SliderTextFieldLeftSheetTest : public testing::TestWithParam<LeftSheetCase> {};

// An incomplete entry's sheet holds the print back for as long as it is up:
// whichever way it goes down, the print may go on.
TEST_P(SliderTextFieldLeftSheetTest, TheSheetTakesItsHoldOnThePrintWithIt) {
    const LeftSheetCase& row = GetParam();
    FieldOnValue fixture(row.value);
    fixture.beginEditing();
    fixture.enter(QString::fromLatin1(row.entered));
    fixture.endEditing();
    // Both checks are fatal: without a sheet and a raised flag, the final check would pass with
    // nothing having been released.
    ASSERT_TRUE(fixture.field->showSheet());
    ASSERT_TRUE(EventHandler::showSheet);

    if (row.way == LeftSheetCase::Way::valueChanged) {
        fixture.values.setValueCR(0);
        test::settleEvents();
        EXPECT_FALSE(fixture.field->showSheet());
        EXPECT_EQ(fixture.field->text(), QStringLiteral("0"));
    } else {
        // Deleting the field also removes it from its parent window, so it is not destroyed twice.
        // No events are settled afterwards: the flag must fall during the destruction itself.
        delete fixture.field;
    }
    EXPECT_FALSE(EventHandler::showSheet);
}

// Names come from the index, because the empty entry occurs twice and GoogleTest requires unique
// names.
INSTANTIATE_TEST_SUITE_P(Ways, SliderTextFieldLeftSheetTest,
                         testing::Values(LeftSheetCase{7, "", LeftSheetCase::Way::valueChanged},
                                         LeftSheetCase{7, "-", LeftSheetCase::Way::fieldDeleted},
                                         LeftSheetCase{0, "00", LeftSheetCase::Way::fieldDeleted},
                                         LeftSheetCase{7, "", LeftSheetCase::Way::fieldDeleted}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(SliderTextFieldTest, TextsThatAreNotIncompleteLeaveTheEndOfEditingAlone) {
    FieldOnValue fixture(0);
    fixture.beginEditing();
    fixture.enter(QStringLiteral("-5"));
    fixture.endEditing();
    EXPECT_FALSE(fixture.field->showSheet());
    EXPECT_FALSE(EventHandler::showSheet);
}

TEST(SliderTextFieldTest, ReturnAndKeypadEnterInTheSheetActAsItsOk) {
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Return, Qt::KeyboardModifiers()},
                                         std::pair{Qt::Key_Enter, Qt::KeyboardModifiers(Qt::KeypadModifier)}}) {
        // A new fixture for each key, with the commits left uncleared: 51 is never committed, so
        // the 5 from the sheet is the only one.
        FieldOnValue fixture(0);
        fixture.enter(QStringLiteral("51"));
        ASSERT_NE(fixture.field->invalidValueSheet(), nullptr);
        QTest::keyClick(fixture.field->invalidValueSheet(), key, modifiers);
        test::settleEvents();
        EXPECT_FALSE(fixture.field->showSheet());
        EXPECT_EQ(fixture.field->text(), QStringLiteral("5"));
        EXPECT_EQ(fixture.commits, std::vector<qint64>{5});
    }
}

struct ProcessTextCase {
    const char* text;
    const char* processed;
};

void PrintTo(const ProcessTextCase& row, std::ostream* out) { *out << '"' << row.text << '"'; }

class ProcessTextTest : public testing::TestWithParam<ProcessTextCase> {};

TEST_P(ProcessTextTest, DropsDigitsTowardZeroUntilInRange) {
    ColorGradientValue values;
    SliderTextField field(test::cyanRedValue(values), {});
    EXPECT_EQ(field.processText(QString::fromLatin1(GetParam().text)), QString::fromLatin1(GetParam().processed));
}

// Digits go from the end until the number lies within 50 either way: 1000 gives 100, then 10. The
// largest qint64 passes 92 and ends at 9; the smallest, which has no positive counterpart in that
// type, ends at -9. Numbers come back in their plain form, so 007 gives 7. Text that does not
// parse as qint64 is returned as it was.
INSTANTIATE_TEST_SUITE_P(Texts, ProcessTextTest,
                         testing::Values(ProcessTextCase{"51", "5"}, ProcessTextCase{"-123", "-12"},
                                         ProcessTextCase{"1000", "10"}, ProcessTextCase{"50", "50"},
                                         ProcessTextCase{"-00", "0"}, ProcessTextCase{"007", "7"},
                                         ProcessTextCase{"9223372036854775807", "9"},
                                         ProcessTextCase{"-9223372036854775808", "-9"},
                                         ProcessTextCase{"99999999999999999999", "99999999999999999999"},
                                         ProcessTextCase{"abc", "abc"}, ProcessTextCase{"", ""}),
                         [](const auto& info) { return test::testName(std::string("text_") + info.param.text); });

// The range only decides whether digits are dropped; they are dropped down to 50 whatever it is.
TEST(ProcessTextTest, TheRangeDecidesWhetherButNotHowFar) {
    ColorGradientValue values;
    SliderTextField field(test::cyanRedValue(values), {});
    field.setIntTextFieldConfig({-100, 100});
    EXPECT_EQ(field.processText(QStringLiteral("75")), QStringLiteral("75"));
    // 750 is outside the new range; 75 would be inside it but is still above 50, so 7 remains.
    EXPECT_EQ(field.processText(QStringLiteral("750")), QStringLiteral("7"));
}

} // namespace
} // namespace peliko
