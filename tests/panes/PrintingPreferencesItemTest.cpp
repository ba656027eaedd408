/*
 * Shows the print-settings pane on a real MainViewModel and checks the film rows, the copies field
 * with its stepper and sheet, the mode picker and the preview. PrintSettingsPane sets the starting
 * state, and show() must be called before its editing helpers, which reach through the pane. Two
 * flags run through the copies tests: the pane's showSheet() says whether the sheet is up, and the
 * static EventHandler::showSheet whether the print is held back. They change at different moments,
 * so the tests check them apart.
 */
#include "core/ConfigDatas/Config.h"
#include "core/Model/EventHandler.h"
#include "core/LanguageManager.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/PostHog/DatasForPostHog.h"
#include "imaging/Image.h"
#include "imaging/JpegCodec.h"
#include "panes/PrintSettings/PreviewPopover.h"
#include "panes/PrintSettings/PrintingPreferencesItem.h"
#include "panes/PrintSettings/Stepper.h"
#include "panes/PrintSettings/StepperTextField.h"
#include "panes/PrintSettings/Thumbnail.h"
#include "core/Strings.h"
#include "panes/Shared/MessageSheet.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SampleImages.h"
#include "tests/support/TestNames.h"
#include "tests/window/FakeBluetoothPower.h"
#include "window/MainView/MainViewModel.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Views/FilmInfo.h"
#include "window/Views/FocusClearing.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace peliko {
namespace {

// Encoded once and then shared, so that a test can decode it again and compare the result with the
// picture the pane shows.
QByteArray pictureJpeg() {
    static const QByteArray jpeg = *JpegCodec::encode(Image(samples::photograph(126, 84)), 90);
    return jpeg;
}

// The pane in a window of its own, on the main view's state.
class PrintSettingsPane {
public:
    PrintSettingsPane() {
        // The flag is static and would otherwise carry over from one test to the next.
        EventHandler::showSheet = false;
        model.imageSettings().setFinalImageData(pictureJpeg());
        // The count of 3 is what the tests start from: inside the range and different from 1, the
        // value that bad input falls back to.
        model.imageSettings().setCopyCount(3);
    }

    PrintingPreferencesItem& show() {
        // The window is the pane's parent and deletes it, so the pointer kept here is not an
        // owner.
        pane = new PrintingPreferencesItem(Binding<bool>(model, &MainViewModel::showingImagePreview,
                                                         &MainViewModel::setShowingImagePreview,
                                                         &MainViewModel::showingImagePreviewChanged),
                                           model.printerInfo(), model.imageSettings(), &window);
        window.resize(512, 465);
        pane->resize(512, 465);
        window.show();
        // The field can take the focus just in an active window, and the editing tests depend on
        // focus coming and going.
        QApplication::setActiveWindow(&window);
        test::settleEvents();
        return *pane;
    }

    QLineEdit& copiesField() const { return *pane->copiesField()->lineEdit(); }

    void beginEditing() {
        copiesField().setFocus();
        test::settleEvents();
    }

    // What a paste over the whole text leaves; refused when the formatter says so.
    void paste(const QString& text) {
        // Selecting the whole text makes the paste replace it. An empty text cannot be pasted to
        // the same effect, so it is made with the Delete key.
        copiesField().selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(&copiesField(), Qt::Key_Delete);
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(&copiesField(), Qt::Key_V, Qt::ControlModifier);
        }
        test::settleEvents();
    }

    // As a click elsewhere in the window does.
    void endEditing() {
        clearKeyWindowFirstResponder();
        test::settleEvents();
    }

    qint64 copyCount() const { return model.imageSettings().copyCount(); }

    PelikoServiceSignals reports;
    test::FakeBluetoothPower power;
    test::RecordingExit exit;
    // Built from the three members above it, so they have to be declared first. The window comes
    // after the model and is destroyed before it, taking the pane along while the model still
    // exists.
    MainViewModel model{{reports, power, exit}};
    QWidget window;
    PrintingPreferencesItem* pane = nullptr;
};

struct FilmCase {
    const char* reported;
    const char* shown;
    bool red;
};

void PrintTo(const FilmCase& row, std::ostream* out) { *out << '"' << row.reported << '"'; }

class RemainingFilmTest : public testing::TestWithParam<FilmCase> {};

// No pack holds more than 10 sheets: a larger count reads "0"; anything
// else, a count or not, shows as reported.
TEST_P(RemainingFilmTest, ShowsTheCountAsTheFilmRule) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    // Set after the pane is shown, so the row has to follow the change and not just read the value
    // once.
    fixture.model.printerInfo().setFilmRemaining(QString::fromLatin1(GetParam().reported));
    EXPECT_EQ(pane.checkingRemainingFilm(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(pane.remainingFilmRow()->filmInfoResult(), QString::fromLatin1(GetParam().shown));
    EXPECT_EQ(pane.remainingFilmRow()->isWarning(), GetParam().red);
}

// "+12" is read as 12 and so shows "0". The count of twenty digits does not fit a 64-bit integer,
// so it is no count and stays as reported. Of these cases those that show "0" or "1" are red,
// while "-3" and the empty text are not.
INSTANTIATE_TEST_SUITE_P(Counts, RemainingFilmTest,
                         testing::Values(FilmCase{"_", "_", false}, FilmCase{"10", "10", false},
                                         FilmCase{"11", "0", true}, FilmCase{"+12", "0", true},
                                         FilmCase{"99999999999999999999", "99999999999999999999", false},
                                         FilmCase{"-3", "-3", false}, FilmCase{"1", "1", true},
                                         FilmCase{"0", "0", true}, FilmCase{"", "", false}),
                         [](const auto& info) { return test::testName(std::string("film_") + info.param.reported); });

TEST(PrintingPreferencesItemTest, TheFilmRowsShowTheFilmsFixedFacts) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    QStringList values;
    for (const FilmInfo* row : pane.findChildren<FilmInfo*>()) {
        values << row->filmInfoResult();
    }
    // The order is that in which the rows were added to the pane. The last value is the remaining
    // film before the printer has reported one.
    EXPECT_EQ(values, (QStringList{Strings::vexaFilm(), Strings::photoSizeDimension(), Strings::filmSizeDimension(),
                                   QStringLiteral("_")}));
}

struct CopiesCase {
    const char* entered;
    // After the edit.
    qint64 count;
    const char* text;
    bool sheet;
    bool printHeldBack;
    // After editing ends.
    qint64 countAtEnd;
    bool sheetAtEnd;
    bool printHeldBackAtEnd;
};

void PrintTo(const CopiesCase& row, std::ostream* out) { *out << '"' << row.entered << '"'; }

class CopiesFieldTest : public testing::TestWithParam<CopiesCase> {};

// From 3 copies, with the print held back by an earlier sheet: each edit
// is taken or corrected at once, and the end of editing deals with what is
// left. A count from 1 to 10 lets the print go on; a corrected one shows
// the sheet and leaves the print's flag as it was.
TEST_P(CopiesFieldTest, AnEditAndTheEndOfEditingGiveTheseCountsAndSheets) {
    const CopiesCase& row = GetParam();
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    // Set by hand, as if an earlier sheet were still open, so that a flag left alone can be told
    // from one that was cleared.
    EventHandler::showSheet = true;
    fixture.beginEditing();
    fixture.paste(QString::fromLatin1(row.entered));
    // Checked before the editing ends: a correction happens during the edit, and just the empty
    // text waits for the end.
    EXPECT_EQ(fixture.copyCount(), row.count);
    EXPECT_EQ(fixture.copiesField().text(), QString::fromLatin1(row.text));
    EXPECT_EQ(pane.showSheet(), row.sheet);
    EXPECT_EQ(pane.invalidCopiesSheet()->isVisible(), row.sheet);
    EXPECT_EQ(EventHandler::showSheet, row.printHeldBack);

    fixture.endEditing();
    EXPECT_EQ(fixture.copyCount(), row.countAtEnd);
    EXPECT_EQ(fixture.copiesField().text(), QString::number(row.countAtEnd));
    EXPECT_EQ(pane.showSheet(), row.sheetAtEnd);
    EXPECT_EQ(EventHandler::showSheet, row.printHeldBackAtEnd);
}

// Too large a count keeps the leading digits that fit: 25 gives 2, 100 gives 10 and 123 gives 1.
// With a plus sign that does not hold, as "+70" gives 1 and not 7. The empty text leaves the count
// at 3 while it is edited and turns it into 1, with the sheet, at the end.
INSTANTIATE_TEST_SUITE_P(Entries, CopiesFieldTest,
                         testing::Values(CopiesCase{"0", 1, "1", true, true, 1, true, true},
                                         CopiesCase{"1", 1, "1", false, false, 1, false, false},
                                         CopiesCase{"10", 10, "10", false, false, 10, false, false},
                                         CopiesCase{"11", 1, "1", true, true, 1, true, true},
                                         CopiesCase{"25", 2, "2", true, true, 2, true, true},
                                         CopiesCase{"100", 10, "10", true, true, 10, true, true},
                                         CopiesCase{"123", 1, "1", true, true, 1, true, true},
                                         CopiesCase{"+5", 5, "5", false, false, 5, false, false},
                                         CopiesCase{"+70", 1, "1", true, true, 1, true, true},
                                         CopiesCase{"-3", 1, "1", true, true, 1, true, true},
                                         CopiesCase{"", 3, "", false, true, 1, true, true}),
                         [](const auto& info) { return test::testName(std::string("entered_") + info.param.entered); });

TEST(CopiesFieldTest, AnEmptyFieldLeftHoldsThePrintBackUntilTheSheetIsConfirmedWithReturn) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    fixture.beginEditing();
    fixture.paste(QString());
    // Emptying the field is no mistake yet, as the user may be about to type a new count; the
    // print is held back when the field is left.
    EXPECT_FALSE(EventHandler::showSheet);
    fixture.endEditing();
    EXPECT_EQ(fixture.copyCount(), 1);
    EXPECT_TRUE(pane.showSheet());
    EXPECT_TRUE(EventHandler::showSheet);

    // The key goes to the sheet itself, which must take Return as its OK and clear both flags.
    QTest::keyClick(pane.invalidCopiesSheet(), Qt::Key_Return);
    EXPECT_FALSE(pane.showSheet());
    EXPECT_FALSE(pane.invalidCopiesSheet()->isVisible());
    EXPECT_FALSE(EventHandler::showSheet);
}

TEST(CopiesFieldTest, TheSheetsOkButtonClearsBothFlags) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    fixture.beginEditing();
    fixture.paste(QStringLiteral("0"));
    // Raised by hand, because a corrected entry shows the sheet without touching this flag;
    // otherwise the check below would pass even if OK did not clear it.
    EventHandler::showSheet = true;
    QTest::mouseClick(pane.invalidCopiesSheet()->okButton(), Qt::LeftButton);
    EXPECT_FALSE(pane.showSheet());
    EXPECT_FALSE(EventHandler::showSheet);
}

// A text the user could not have typed, left at the end of editing, is put back to 1.
TEST(CopiesFieldTest, AnOutOfRangeTextLeftBecomesOneWithTheSheet) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    fixture.beginEditing();
    // setText() goes round the checks made on typed and pasted text, so 40 stays in the field
    // until the editing ends.
    fixture.copiesField().setText(QStringLiteral("40"));
    fixture.endEditing();
    EXPECT_EQ(fixture.copyCount(), 1);
    EXPECT_TRUE(pane.showSheet());
    // The sheet is up but the print is not held back: a text out of range leaves the flag as it
    // was, unlike an emptied field.
    EXPECT_FALSE(EventHandler::showSheet);
}

TEST(CopiesFieldTest, KeystrokesThatMakeNoNumberAreRefusedAndLeaveTheText) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    fixture.beginEditing();
    fixture.paste(QString());
    // A sign alone is refused, although "+5" pasted as a whole is accepted.
    for (const Qt::Key key : {Qt::Key_Minus, Qt::Key_Plus, Qt::Key_A}) {
        QTest::keyClick(&fixture.copiesField(), key);
        EXPECT_EQ(fixture.copiesField().text(), QString());
    }
    QTest::keyClick(&fixture.copiesField(), Qt::Key_4);
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Period, Qt::Key_Space}) {
        QTest::keyClick(&fixture.copiesField(), key);
        EXPECT_EQ(fixture.copiesField().text(), QStringLiteral("4"));
    }
    // The paste is refused as a whole: the selected 4 is neither replaced nor erased, and the
    // count stays 4.
    fixture.paste(QStringLiteral("1.5"));
    EXPECT_EQ(fixture.copiesField().text(), QStringLiteral("4"));
    EXPECT_EQ(fixture.copyCount(), 4);
    EXPECT_FALSE(pane.showSheet());
}

// The field's end of editing must not reach into a field on its way out;
// under the sanitizers a reach is a failure, not a quiet read.
TEST(CopiesFieldTest, AFocusedEmptiedFieldDeletedOutrightEndsNoEditingAndHoldsNoPrint) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    fixture.beginEditing();
    fixture.paste(QString());
    // Both asserts matter: without the focus, or with text in the field, the deletion would not
    // meet the case in question.
    ASSERT_TRUE(fixture.copiesField().hasFocus());
    ASSERT_EQ(fixture.copiesField().text(), QString());

    delete pane.copiesField();
    test::settleEvents();
    EXPECT_FALSE(pane.showSheet());
    // The sheet goes with its field, and the pane must then answer with null and not with a
    // pointer to a deleted object.
    EXPECT_EQ(pane.invalidCopiesSheet(), nullptr);
    EXPECT_FALSE(EventHandler::showSheet);
    // Had the deletion counted as the end of editing, the empty text would have set the count to
    // 1.
    EXPECT_EQ(fixture.copyCount(), 3);
}

TEST(CopiesFieldTest, TheSheetOfAnEmptiedFieldHoldsThePrintOnlyWhileTheFieldIsThere) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    fixture.beginEditing();
    fixture.paste(QString());
    // The free function, not the fixture's method of the same name.
    endEditing();
    test::settleEvents();
    ASSERT_TRUE(pane.showSheet());
    ASSERT_TRUE(EventHandler::showSheet);

    delete pane.copiesField();
    // With the field gone there is no OK left to press, so a flag still set would hold back the
    // print for good.
    EXPECT_FALSE(EventHandler::showSheet);
}

TEST(CopiesFieldTest, TheFieldFollowsTheCountSetElsewhere) {
    PrintSettingsPane fixture;
    fixture.show();
    EXPECT_EQ(fixture.copiesField().text(), QStringLiteral("3"));
    fixture.model.imageSettings().setCopyCount(8);
    EXPECT_EQ(fixture.copiesField().text(), QStringLiteral("8"));
}

TEST(StepperTest, StepsWithinOneToTenAndLeavesTheSheetFlagsAlone) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    Stepper* stepper = pane.stepper();
    // Three pixels from the upper edge is in the half that steps up, three from the lower edge in
    // the half that steps down.
    const QPoint up(Stepper::kSize.width() / 2, 3);
    const QPoint down(Stepper::kSize.width() / 2, Stepper::kSize.height() - 3);
    // The stepper cannot make an invalid count, so it has no say over this flag: true here must
    // still be true at the end.
    EventHandler::showSheet = true;

    QTest::mouseClick(stepper, Qt::LeftButton, {}, up);
    EXPECT_EQ(fixture.copyCount(), 4);
    EXPECT_EQ(fixture.copiesField().text(), QStringLiteral("4"));
    // At 10 a step up must do nothing, and at 1 a step down; the step from 2 to 1 shows that the
    // lower limit itself can be reached.
    fixture.model.imageSettings().setCopyCount(10);
    QTest::mouseClick(stepper, Qt::LeftButton, {}, up);
    EXPECT_EQ(fixture.copyCount(), 10);
    fixture.model.imageSettings().setCopyCount(1);
    QTest::mouseClick(stepper, Qt::LeftButton, {}, down);
    EXPECT_EQ(fixture.copyCount(), 1);
    fixture.model.imageSettings().setCopyCount(2);
    QTest::mouseClick(stepper, Qt::LeftButton, {}, down);
    EXPECT_EQ(fixture.copyCount(), 1);
    EXPECT_FALSE(pane.showSheet());
    EXPECT_TRUE(EventHandler::showSheet);
}

// Two quick clicks are two steps, as two slow ones: the second click's
// double-click event is no third step.
TEST(StepperTest, ADoubleClickStepsTwice) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    const QPoint up(Stepper::kSize.width() / 2, 3);
    const QPoint down(Stepper::kSize.width() / 2, Stepper::kSize.height() - 3);

    // The events are sent to the native window, so that Qt itself makes the double-click event out
    // of two quick presses, as with a real mouse. The points must then be in window coordinates.
    QWindow* window = pane.window()->windowHandle();
    ASSERT_TRUE(window);
    const auto inWindow = [&pane](QPoint point) { return pane.stepper()->mapTo(pane.window(), point); };

    QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow(up));
    // From 3 two steps lead to 5; a third step would show as 6.
    EXPECT_EQ(fixture.copyCount(), 5);
    QTest::mouseDClick(window, Qt::LeftButton, {}, inWindow(down));
    EXPECT_EQ(fixture.copyCount(), 3);
}

// The analytics follow the mode at once; the configuration only when the settings are saved.
TEST(PrintingPreferencesItemTest, ChoosingTheNaturalModeReachesTheAnalyticsAtOnce) {
    PrintSettingsPane fixture;
    fixture.model.imageSettings().setSelectedImageQuality(ImageQuality::Rich);
    PrintingPreferencesItem& pane = fixture.show();
    // The shared analytics keep their value between tests, so they are set to the other mode first
    // to make the change visible.
    DatasForPostHog::shared().imageQuality = ImageQuality::Rich;
    QComboBox* picker = pane.modePicker();
    ASSERT_EQ(picker->count(), 2);
    picker->setFocus();
    // Moves from the first entry, the rich mode, to the second. The key acts on the closed picker
    // and needs the focus set before it.
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(picker->currentText(), LanguageManager::shared().localizedString(QStringLiteral("peliko-Natural Mode")));
    EXPECT_EQ(fixture.model.imageSettings().selectedImageQuality(), ImageQuality::Natural);
    EXPECT_EQ(DatasForPostHog::shared().imageQuality, ImageQuality::Natural);
    EXPECT_EQ(CONFIG::App().imageQuality(), ImageQuality::Rich);
}

TEST(PreviewPopoverTest, TheThumbnailOpensThePreviewAndItsOkClosesIt) {
    PrintSettingsPane fixture;
    PrintingPreferencesItem& pane = fixture.show();
    ASSERT_TRUE(pane.thumbnail()->isVisible());
    // The picture of 126 by 84 has the ratio 3 to 2, as has the thumbnail, so it fills 90 by 60
    // undistorted.
    EXPECT_EQ(pane.thumbnail()->pixmap().size(), QSize(90, 60));
    EXPECT_FALSE(pane.previewPopover()->isVisible());

    QTest::mouseClick(pane.thumbnail(), Qt::LeftButton);
    EXPECT_TRUE(fixture.model.showingImagePreview());
    EXPECT_TRUE(pane.previewPopover()->isVisible());
    // The preview gets the picture in full size, not the thumbnail.
    EXPECT_EQ(pane.previewPopover()->picture(), QImage::fromData(pictureJpeg()));

    QTest::mouseClick(pane.previewPopover()->okButton(), Qt::LeftButton);
    // The OK has to reset the model's flag and not just hide the popover; a flag left at true
    // would not change at the next request.
    EXPECT_FALSE(fixture.model.showingImagePreview());
    EXPECT_FALSE(pane.previewPopover()->isVisible());

    QTest::mouseClick(pane.previewButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.previewPopover()->isVisible());
}

// After a connection the window asks for the preview before it makes the pane.
TEST(PreviewPopoverTest, APreviewAskedForBeforeThePaneOpensWhenThePaneShows) {
    PrintSettingsPane fixture;
    // The flag's change signal comes before the pane exists, so the pane must read the current
    // value when it starts.
    fixture.model.setShowingImagePreview(true);
    PrintingPreferencesItem& pane = fixture.show();
    EXPECT_TRUE(pane.previewPopover()->isVisible());
    fixture.model.setShowingImagePreview(false);
    EXPECT_FALSE(pane.previewPopover()->isVisible());
}

TEST(PreviewPopoverTest, APictureThatDoesNotDecodeGivesNoThumbnailAndAnEmptyFrame) {
    PrintSettingsPane fixture;
    fixture.model.imageSettings().setFinalImageData("not a picture");
    PrintingPreferencesItem& pane = fixture.show();
    EXPECT_FALSE(pane.thumbnail()->isVisible());
    QTest::mouseClick(pane.previewButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.previewPopover()->isVisible());
    // The preview opens even without a picture, and an undecodable one counts as a null image.
    EXPECT_TRUE(pane.previewPopover()->picture().isNull());

    // The data is replaced while the pane is up, so both the thumbnail and the preview have to
    // follow the new picture.
    fixture.model.imageSettings().setFinalImageData(pictureJpeg());
    EXPECT_TRUE(pane.thumbnail()->isVisible());
    EXPECT_FALSE(pane.previewPopover()->picture().isNull());
}

TEST(PrintingPreferencesItemTest, ResizeImageDrawsAtExactlyTheTargetSize) {
    const std::optional<QImage> resized =
        PrintingPreferencesItem::resizeImage(QImage::fromData(pictureJpeg()), QSize(90, 60));
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(resized->size(), QSize(90, 60));
    // A null picture gives no value instead of an empty image, which lets the caller leave the
    // thumbnail out.
    EXPECT_FALSE(PrintingPreferencesItem::resizeImage(QImage(), QSize(90, 60)).has_value());
}

} // namespace
} // namespace peliko
