/*
 * Checks that onKeyPress lets a view answer keys typed while another widget has the focus. The
 * tests send keys to the main window's text field, while the handlers belong to a sheet's button
 * or a plain holder widget and note their runs in ran_ or in local variables. The field's text and
 * its returnPressed signal tell whether a key was taken or passed on. A handler stops answering
 * once its sheet is dismissed or destroyed.
 */
#include "window/Views/KeyPress.h"
#include "window/Views/MainWindow.h"
#include "window/Views/Sheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace peliko {
namespace {

// A main window with a text field that has the focus, and a sheet over it.
class KeyPressTest : public testing::Test {
protected:
    KeyPressTest() {
        auto* layout = new QVBoxLayout(&main_);
        field_ = new QLineEdit(&main_);
        layout->addWidget(field_);
        main_.resize(512, 610);
        main_.show();
        field_->setFocus();
    }

    // A sheet whose button answers Return and keypad Enter.
    Sheet* presentSheet(const std::string& name) {
        // Returned as a raw pointer; the callers put it in a unique_ptr, which destroys it at the
        // end of the test body, before the fixture's main_.
        auto* sheet = new Sheet(&main_);
        auto* button = new QPushButton(QString::fromStdString(name), sheet);
        onKeyPress(*button, {KeyCode::returnKey, KeyCode::keypadEnter}, [this, name] { ran_.push_back(name); });
        sheet->present();
        return sheet;
    }

    MainWindow main_;
    QLineEdit* field_ = nullptr;
    std::vector<std::string> ran_;
};

TEST_F(KeyPressTest, ReturnRunsTheActionAndTheFocusedFieldNeverSeesItOtherKeysPassUnchanged) {
    std::unique_ptr<Sheet> sheet(presentSheet("ok"));
    QSignalSpy returnPressed(field_, &QLineEdit::returnPressed);

    QTest::keyClick(field_, Qt::Key_Return);
    QTest::keyClick(field_, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClicks(field_, QStringLiteral("ab"));

    EXPECT_EQ(ran_, (std::vector<std::string>{"ok", "ok"}));
    EXPECT_EQ(returnPressed.count(), 0);
    EXPECT_EQ(field_->text(), QStringLiteral("ab"));
}

TEST_F(KeyPressTest, ModifiersAreIgnored) {
    auto* holder = new QWidget(&main_);
    holder->show();
    int tabs = 0;
    int returns = 0;
    onKeyPress(*holder, {KeyCode::tab}, [&tabs] { ++tabs; });
    onKeyPress(*holder, {KeyCode::returnKey}, [&returns] { ++returns; });

    QTest::keyClick(field_, Qt::Key_Tab);
    // Qt reports Shift+Tab as Key_Backtab, yet it must count as the same tab key: one plain and
    // one shifted press make 2.
    QTest::keyClick(field_, Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(field_, Qt::Key_Return, Qt::ControlModifier | Qt::AltModifier);

    EXPECT_EQ(tabs, 2);
    EXPECT_EQ(returns, 1);
}

TEST_F(KeyPressTest, TheArrowKeysHaveTheirOwnCodes) {
    auto* holder = new QWidget(&main_);
    holder->show();
    std::vector<std::uint16_t> codes;
    for (const std::uint16_t code : {KeyCode::leftArrow, KeyCode::rightArrow, KeyCode::downArrow, KeyCode::upArrow}) {
        // Each handler records its own code, so a key mapped to the wrong code would put the list
        // below out of order.
        onKeyPress(*holder, {code}, [&codes, code] { codes.push_back(code); });
    }
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(field_, key);
    }
    EXPECT_EQ(codes, (std::vector<std::uint16_t>{123, 124, 125, 126}));
}

TEST_F(KeyPressTest, TheNewestMonitorSeesAKeyFirstSoTheTopmostSheetWins) {
    std::unique_ptr<Sheet> first(presentSheet("first"));
    std::unique_ptr<Sheet> second(presentSheet("second"));

    QTest::keyClick(field_, Qt::Key_Return);
    EXPECT_EQ(ran_, (std::vector<std::string>{"second"}));

    // Destroying the newer sheet takes its handler along, and the older one answers again.
    second.reset();
    QTest::keyClick(field_, Qt::Key_Return);
    EXPECT_EQ(ran_, (std::vector<std::string>{"second", "first"}));
}

TEST_F(KeyPressTest, AfterTheSheetIsDismissedReturnNoLongerReachesItsAction) {
    std::unique_ptr<Sheet> sheet(presentSheet("ok"));
    // The first Return is sent while the dismissed sheet and its button still exist, the second
    // after they are destroyed. Both must reach the field, which makes 2.
    sheet->dismiss();
    QSignalSpy returnPressed(field_, &QLineEdit::returnPressed);
    QTest::keyClick(field_, Qt::Key_Return);

    sheet.reset();
    QTest::keyClick(field_, Qt::Key_Return);

    EXPECT_TRUE(ran_.empty());
    EXPECT_EQ(returnPressed.count(), 2);
}

TEST_F(KeyPressTest, AnActionMayEndItsOwnView) {
    auto* sheet = new Sheet(&main_);
    auto* button = new QPushButton(QStringLiteral("Cancel"), sheet);
    int runs = 0;
    onKeyPress(*button, {KeyCode::returnKey}, [sheet, &runs] {
        ++runs;
        // This destroys the button whose handler is running, so the key dispatch must not use that
        // view or handler after the call. The count is raised first because the captures may go
        // with the handler.
        delete sheet;
    });
    sheet->present();

    QTest::keyClick(field_, Qt::Key_Return);
    QTest::keyClick(field_, Qt::Key_Return);
    EXPECT_EQ(runs, 1);
}

} // namespace
} // namespace peliko
