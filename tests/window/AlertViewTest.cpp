/*
 * Checks alerts from single buttons up to the whole chain, in which a posting on the bus reaches
 * the handler, the handler raises a group and the window shows a sheet for it. Keys are sent to a
 * text field in the main window, which shows that an open sheet catches them before the focused
 * widget. Button tests record which action ran, size tests compare minimum sizes by group and
 * text, and the sheet tests also watch the recorded exits. The application stage is shared by the
 * process, so the sheet fixture resets it around each test.
 */
#include "core/Strings.h"
#include "tests/support/TestNames.h"
#include "tests/window/FakeBluetoothPower.h"
#include "window/Alerts/AlertSheets.h"
#include "window/Alerts/CustomAlertView.h"
#include "window/Alerts/CustomButtonView.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/Views/MainWindow.h"
#include "window/Views/Sheet.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace peliko {
namespace {

// A main window whose text field has the focus, as when a copies field is
// being edited while an alert comes up.
class AlertViewTest : public testing::Test {
protected:
    AlertViewTest() {
        auto* layout = new QVBoxLayout(&main_);
        field_ = new QLineEdit(&main_);
        layout->addWidget(field_);
        main_.resize(512, 610);
        main_.show();
        field_->setFocus();
    }

    // Shows the buttons of `type` in a sheet; their actions write into ran_.
    CustomButtonView& showButtons(AlertButtonType type) {
        // The main window is the parent of the sheet, and the sheet of the buttons, so the
        // returned reference stays usable while both exist. A second call puts another sheet over
        // the first.
        auto* sheet = new Sheet(&main_);
        auto* layout = new QVBoxLayout(sheet);
        auto* buttons = new CustomButtonView(
            type, [this] { ran_.push_back("ok"); }, [this] { ran_.push_back("cancel"); }, sheet);
        layout->addWidget(buttons);
        sheet->present();
        return *buttons;
    }

    // The key goes to the field and not to the sheet, so an action runs only if the sheet
    // intercepts it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(field_, key, modifiers);
    }

    MainWindow main_;
    QLineEdit* field_ = nullptr;
    std::vector<std::string> ran_;
};

// With a single button there is nothing to highlight, so Tab does nothing and Return presses
// whichever button exists, even cancel.
TEST_F(AlertViewTest, OneButtonAnswersReturnAndKeypadEnterAndNothingElse) {
    CustomButtonView& ok = showButtons(AlertButtonType::ok);
    ASSERT_NE(ok.okButton(), nullptr);
    EXPECT_EQ(ok.cancelButton(), nullptr);
    EXPECT_EQ(ok.okButton()->text(), Strings::ok());
    press(Qt::Key_Return);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    press(Qt::Key_Tab);
    press(Qt::Key_Escape);
    EXPECT_EQ(ran_, (std::vector<std::string>{"ok", "ok"}));

    // The ok sheet is still up underneath. The Return below adds "cancel" and no third "ok", so
    // only the topmost sheet answers.
    CustomButtonView& cancel = showButtons(AlertButtonType::cancel);
    EXPECT_EQ(cancel.okButton(), nullptr);
    EXPECT_EQ(cancel.cancelButton()->text(), Strings::cancel());
    press(Qt::Key_Return);
    QTest::mouseClick(cancel.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(ran_, (std::vector<std::string>{"ok", "ok", "cancel", "cancel"}));
}

// The keys sent before the final Return, the modifiers applied to each of them, and the action
// that Return should then run.
struct HighlightCase {
    const char* name;
    std::vector<Qt::Key> keys;
    Qt::KeyboardModifiers modifiers;
    const char* pressed;
};

void PrintTo(const HighlightCase& c, std::ostream* out) { *out << c.name; }

class OkCancelKeysTest : public AlertViewTest, public testing::WithParamInterface<HighlightCase> {};

TEST_P(OkCancelKeysTest, ReturnPressesTheHighlightedButton) {
    CustomButtonView& buttons = showButtons(AlertButtonType::okCancel);
    for (const Qt::Key key : GetParam().keys) {
        press(key, GetParam().modifiers);
    }
    press(Qt::Key_Return);
    EXPECT_EQ(ran_, std::vector<std::string>{GetParam().pressed});
    // None of the keys may leak through to the field that has the focus.
    EXPECT_EQ(field_->text(), QString());
    EXPECT_EQ(buttons.highlightIndex(), std::string(GetParam().pressed) == "ok" ? 0 : 1);
}

// With two buttons Tab, Backtab and the arrows tried here move the highlight to the other button,
// wrapping at the ends: Left from index 0 gives 1, and two Tabs go 0, 1, 0. Escape neither moves
// it nor cancels.
INSTANTIATE_TEST_SUITE_P(
    Keys, OkCancelKeysTest,
    testing::Values(HighlightCase{"Return alone", {}, Qt::NoModifier, "ok"},
                    HighlightCase{"Tab", {Qt::Key_Tab}, Qt::NoModifier, "cancel"},
                    HighlightCase{"Shift Tab", {Qt::Key_Backtab}, Qt::ShiftModifier, "cancel"},
                    HighlightCase{"Tab twice", {Qt::Key_Tab, Qt::Key_Tab}, Qt::NoModifier, "ok"},
                    HighlightCase{"left arrow", {Qt::Key_Left}, Qt::NoModifier, "cancel"},
                    HighlightCase{"right arrow", {Qt::Key_Right}, Qt::NoModifier, "cancel"},
                    HighlightCase{"down then up", {Qt::Key_Down, Qt::Key_Up}, Qt::NoModifier, "ok"},
                    HighlightCase{"Escape", {Qt::Key_Escape}, Qt::NoModifier, "ok"}),
    [](const auto& info) { return test::testName(info.param.name); });

TEST_F(AlertViewTest, OkCancelKeypadEnterPressesTheHighlightedButtonToo) {
    CustomButtonView& buttons = showButtons(AlertButtonType::okCancel);
    EXPECT_EQ(buttons.highlightIndex(), 0);
    press(Qt::Key_Tab);
    EXPECT_EQ(buttons.highlightIndex(), 1);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(ran_, std::vector<std::string>{"cancel"});
}

// A click flips the highlight whichever button it hits, and does not move it to that button. Two
// clicks on ok take the index from 0 to 1 and back to 0; the click on cancel makes it 1, so Return
// then runs cancel.
TEST_F(AlertViewTest, AClickOnEitherButtonTogglesTheHighlightThenRunsThatButton) {
    CustomButtonView& buttons = showButtons(AlertButtonType::okCancel);
    QTest::mouseClick(buttons.okButton(), Qt::LeftButton);
    EXPECT_EQ(buttons.highlightIndex(), 1);
    QTest::mouseClick(buttons.okButton(), Qt::LeftButton);
    EXPECT_EQ(buttons.highlightIndex(), 0);
    QTest::mouseClick(buttons.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(ran_, (std::vector<std::string>{"ok", "ok", "cancel"}));
    press(Qt::Key_Return);
    EXPECT_EQ(ran_.back(), "cancel");
}

struct SizeCase {
    const char* name;
    MessageGroup group;
    // A function and not a string, so the text is fetched inside the test and not while the list
    // of cases is built.
    const QString& (*content)();
    QSize minimum;
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

// Has the signature of the functions in Strings so that it fits SizeCase; the static gives the
// returned reference something lasting to refer to. The tags serve the plain text test below.
const QString& plainText() {
    static const QString text = QStringLiteral("<b>Printer</b> said no");
    return text;
}

class AlertSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(AlertSizeTest, TheMinimumSizeFollowsTheGroupAndTheText) {
    MessageManager messages;
    messages.addMessage({.group = GetParam().group, .content = GetParam().content(), .buttonType = AlertButtonType::ok});
    CustomAlertView alert(messages, GetParam().group);
    EXPECT_EQ(alert.minimumSize(), GetParam().minimum);
    EXPECT_EQ(alert.maximumWidth(), 400);
    EXPECT_EQ(alert.text(), GetParam().content());
}

// The size depends on the pair and not on the text or the group alone. The unknown error gets 250
// by 60 under bleErrorCode but 350 by 100 under information, and the film question loses its extra
// height outside uiErrorCode. Every other pair here falls back to 350 by 100.
INSTANTIATE_TEST_SUITE_P(
    Alerts, AlertSizeTest,
    testing::Values(SizeCase{"unknown error", MessageGroup::bleErrorCode, &Strings::unknownError, {250, 60}},
                    SizeCase{"film question", MessageGroup::uiErrorCode, &Strings::filmEnoughOkCancelAlert,
                             {350, 140}},
                    SizeCase{"film question in another group", MessageGroup::abnormal,
                             &Strings::filmEnoughOkCancelAlert, {350, 100}},
                    SizeCase{"unknown error in another group", MessageGroup::information, &Strings::unknownError,
                             {350, 100}},
                    SizeCase{"any other text", MessageGroup::bleErrorCode, &plainText, {350, 100}}),
    [](const auto& info) { return test::testName(info.param.name); });

TEST(AlertTextTest, WithoutAMessageTheAlertShowsNothingAndATextIsNeverRichText) {
    MessageManager messages;
    CustomAlertView alert(messages, MessageGroup::abnormal);
    EXPECT_EQ(alert.text(), QString());
    EXPECT_EQ(alert.buttons(), nullptr);

    // The message is added after the alert was built, so the alert has to follow the manager and
    // create its label and buttons at that point.
    messages.addMessage({.group = MessageGroup::abnormal, .content = plainText(), .buttonType = AlertButtonType::ok});
    EXPECT_EQ(alert.text(), plainText());
    ASSERT_NE(alert.buttons(), nullptr);
    const auto* label = alert.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // With automatic detection Qt would take the tags for markup and hide them from the user.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// The whole layer: postings on the bus, the sheets of the window, keys and exits.
class AlertSheetsTest : public AlertViewTest {
protected:
    // AppState outlives the fixture, so the stage is put back both before and after, and no test
    // sees what another one left.
    AlertSheetsTest() { AppState::shared().stage = AppState::Stage::INITAL; }
    ~AlertSheetsTest() override { AppState::shared().stage = AppState::Stage::INITAL; }

    // A group without a sheet counts as not up, so tests can ask about groups that were never
    // raised.
    bool isUp(MessageGroup group) const {
        const Sheet* sheet = sheets_.sheet(group);
        return sheet && sheet->isVisible();
    }

    // The order matters: the handler takes references to the three members above it, and the
    // sheets take one to the handler. They are built downwards and destroyed upwards.
    test::FakeBluetoothPower power_;
    test::RecordingExit exit_;
    NotificationSender bus_;
    NotificationHandler handler_{power_, exit_, bus_};
    AlertSheets sheets_{handler_, main_};
};

// Two groups are up at once and are answered from the top down. The first Return closes the
// bleErrorCode sheet and records exit status 255; the second closes the abnormal one and adds no
// exit. Escape between them closes nothing.
TEST_F(AlertSheetsTest, EachRaisedGroupHasItsSheetUpTheNewestOnTopAndReturnAnswersTheTopmost) {
    bus_.postValueNotification(MessageGroup::abnormal, 32, supplementaryErrorrResult::UNABLE_TO_CONNECT);
    bus_.postValueNotification(MessageGroup::bleErrorCode, 16, PelikoResult::NO_FILM_REMAINING);
    EXPECT_TRUE(isUp(MessageGroup::abnormal));
    EXPECT_TRUE(isUp(MessageGroup::bleErrorCode));
    EXPECT_FALSE(isUp(MessageGroup::uiErrorCode));
    EXPECT_EQ(QApplication::activeModalWidget(), sheets_.sheet(MessageGroup::bleErrorCode));

    press(Qt::Key_Return);
    EXPECT_FALSE(isUp(MessageGroup::bleErrorCode));
    EXPECT_TRUE(isUp(MessageGroup::abnormal));
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});

    press(Qt::Key_Escape);
    EXPECT_TRUE(isUp(MessageGroup::abnormal));
    press(Qt::Key_Return);
    EXPECT_FALSE(isUp(MessageGroup::abnormal));
    EXPECT_EQ(exit_.statuses, std::vector<int>{255});
}

TEST_F(AlertSheetsTest, TheFilmQuestionTakesTabThenReturnOnItsCancel) {
    std::vector<std::string> answers;
    handler_.messageManager().addMessage({.group = MessageGroup::uiErrorCode,
                                          .content = Strings::filmEnoughOkCancelAlert(),
                                          .buttonType = AlertButtonType::okCancel,
                                          .okAction = [&answers] { answers.push_back("retry"); },
                                          .cancelAction = [&answers, this] {
                                              // Pressing the button just runs this action;
                                              // lowering the flag is what takes the sheet down,
                                              // and clearing the group keeps the old question from
                                              // showing up the next time.
                                              answers.push_back("give up");
                                              handler_.setShowUIError(false);
                                              handler_.messageManager().clearMessages(MessageGroup::uiErrorCode);
                                          }});
    // Raised after the message is in place, so the sheet comes up with its text and both buttons.
    handler_.setShowUIError(true);
    ASSERT_TRUE(isUp(MessageGroup::uiErrorCode));
    EXPECT_GE(sheets_.sheet(MessageGroup::uiErrorCode)->height(), 140);

    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    EXPECT_EQ(answers, std::vector<std::string>{"give up"});
    EXPECT_FALSE(isUp(MessageGroup::uiErrorCode));

    // After the sheet is down its keys reach nothing.
    press(Qt::Key_Return);
    EXPECT_EQ(answers, std::vector<std::string>{"give up"});
}

// While the group is up, the second posting neither replaces nor extends the text: the alert still
// shows the NO_FILM_REMAINING message and its code, not that of UNKNOWN.
TEST_F(AlertSheetsTest, ASecondPostingOfAnOpenGroupKeepsTheFirstAlert) {
    bus_.postValueNotification(MessageGroup::bleErrorCode, 16, PelikoResult::NO_FILM_REMAINING);
    bus_.postValueNotification(MessageGroup::bleErrorCode, 16, PelikoResult::UNKNOWN);
    ASSERT_TRUE(isUp(MessageGroup::bleErrorCode));
    EXPECT_EQ(sheets_.alert(MessageGroup::bleErrorCode)->text(),
              Strings::deviceOFFAlert() + "\n\n " + Strings::error() + " : B2");
}

} // namespace
} // namespace peliko
