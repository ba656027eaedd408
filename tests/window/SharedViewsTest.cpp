/*
 * Checks small parts of the main window on real widgets: a value row that turns red, a level
 * change of a window on screen, a title label and a link. Colours are judged both by what the
 * widget reports and by what it draws. The link tests share a main window that starts above the
 * others and a recorder of opened addresses, so one click can be checked for both of its effects,
 * the address opened and the level dropped.
 */
#include "tests/support/TestNames.h"
#include "tests/window/UrlRecorder.h"
#include "tests/window/WidgetPixels.h"
#include "window/Views/ElidedLabel.h"
#include "window/Views/FilmInfo.h"
#include "window/Views/GroupBoxTitle.h"
#include "window/Views/MainWindow.h"
#include "window/Views/UnderlinedLink.h"
#include "window/Views/WindowLevel.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <ostream>

namespace peliko {
namespace {

struct FilmValueCase {
    const char* value;
    bool warning;
};

// googletest finds this by argument-dependent lookup, so a failing case prints its value instead
// of the bytes of the struct.
void PrintTo(const FilmValueCase& c, std::ostream* out) { *out << '"' << c.value << '"'; }

class FilmInfoValueTest : public testing::TestWithParam<FilmValueCase> {};

// The text decides, not the number: "01" is one as a number but must not be red, and "_" is no
// number at all.
TEST_P(FilmInfoValueTest, OnlyExactlyZeroOrOneIsDrawnRed) {
    FilmInfo row(QStringLiteral("Film remaining"), QStringLiteral(":"), QString::fromLatin1(GetParam().value));
    row.show();
    EXPECT_EQ(row.isWarning(), GetParam().warning);
    // The flag alone would pass even if the drawing ignored it.
    EXPECT_EQ(test::drawsColor(row, Qt::red), GetParam().warning);
}

INSTANTIATE_TEST_SUITE_P(Values, FilmInfoValueTest,
                         testing::Values(FilmValueCase{"0", true}, FilmValueCase{"1", true},
                                         FilmValueCase{"10", false}, FilmValueCase{"2", false},
                                         FilmValueCase{"01", false}, FilmValueCase{"_", false}),
                         [](const auto& info) { return test::testName(std::string("value_") + info.param.value); });

TEST(FilmInfoTest, AValueChangedLaterTakesItsColourAndStaysPlainText) {
    FilmInfo row(QStringLiteral("Film remaining"), QStringLiteral(":"), QStringLiteral("5"));
    row.show();
    row.setFilmInfoResult(QStringLiteral("1"));
    EXPECT_TRUE(test::drawsColor(row, Qt::red));
    // Read as markup this would show a plain 1. As text it is not "1", so the red must go and the
    // tags must come back unchanged.
    row.setFilmInfoResult(QStringLiteral("<b>1</b>"));
    EXPECT_FALSE(test::drawsColor(row, Qt::red));
    EXPECT_EQ(row.filmInfoResult(), QStringLiteral("<b>1</b>"));
}

TEST(FilmInfoTest, ALongValueFromThePrinterIsElidedInItsRowAndKeptWhole) {
    // 203 characters, far more than fit in the 512 pixels of the row.
    const QString serial = QStringLiteral("SN-") + QString(200, QLatin1Char('7'));
    FilmInfo row(QStringLiteral("Serial number"), QStringLiteral(":"), serial);
    row.setFixedWidth(512);
    row.show();
    EXPECT_EQ(row.filmInfoResult(), serial);
    // value(0) gives a null pointer for an empty list, so a row without such a label fails at the
    // assertion and not by a bad index.
    const auto* value = row.findChildren<ElidedLabel*>().value(0);
    ASSERT_NE(value, nullptr);
    // U+2026 is the ellipsis. The label holds the shortened text, while filmInfoResult() above
    // still gives the whole value.
    EXPECT_TRUE(value->text().endsWith(QChar(0x2026))) << value->text().toStdString();
    EXPECT_LE(value->geometry().right(), row.width());
    EXPECT_EQ(value->textFormat(), Qt::PlainText);

    row.setFilmInfoResult(QStringLiteral("0104"));
    EXPECT_EQ(value->text(), QStringLiteral("0104"));
}

// The window drops to the normal level while the print settings' preview
// pop-up may be open: the pop-up must stay, and so must the native window.
TEST(WindowLevelTest, AWindowOnScreenChangesItsLevelInPlaceAndKeepsItsPopUp) {
    QWidget window;
    setWindowLevel(window, WindowLevel::aboveOthers);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget popUp(&window, Qt::Popup);
    popUp.resize(50, 50);
    popUp.show();
    // QWidget::setWindowFlags() hides a window and may make its native window anew. The identifier
    // and place kept here, with the two visibility checks, show that the level changed without
    // that.
    const WId nativeWindow = window.winId();
    const QPoint place = window.pos();

    setWindowLevel(window, WindowLevel::normal);

    EXPECT_EQ(windowLevel(window), WindowLevel::normal);
    // Asked of the QWindow, so the test does not rest on windowLevel() alone.
    EXPECT_FALSE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.winId(), nativeWindow);
    EXPECT_EQ(window.pos(), place);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(popUp.isVisible());
}

TEST(GroupBoxTitleTest, IsPlainTextInTheSystemFontOfTwelvePixels) {
    GroupBoxTitle title(QStringLiteral("<i>Printer</i>"));
    // QFontInfo tells the size of the font really used; QFont would only repeat the size asked
    // for.
    EXPECT_EQ(QFontInfo(title.font()).pixelSize(), 12);
    EXPECT_EQ(title.textFormat(), Qt::PlainText);
}

class UnderlinedLinkTest : public testing::Test {
protected:
    UnderlinedLinkTest() {
        main_.setGeometry(100, 120, 512, 610);
        main_.setLevel(WindowLevel::aboveOthers);
        main_.show();
        // An EXPECT, since googletest's fatal assertions return from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main_));
    }

    void click(const QString& url) {
        // The main window owns the link, so links of earlier clicks stay until the fixture is
        // destroyed.
        auto* link = new UnderlinedLink(QStringLiteral("Support"), url, &main_);
        link->show();
        QTest::mouseClick(link, Qt::LeftButton);
    }

    MainWindow main_;
    // The list also has schemes the link must refuse, so that opening one of them would show up in
    // the recorder.
    test::UrlRecorder recorder_{{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                 QStringLiteral("file"), QStringLiteral("ftp"), QStringLiteral("javascript")}};
};

TEST_F(UnderlinedLinkTest, IsUnderlinedAndBlueBeforeThePointerComesNearRedUnderItAndBlueAfter) {
    UnderlinedLink link(QStringLiteral("Support"), QStringLiteral("https://example.org/"), &main_);
    link.move(10, 10);
    link.show();
    EXPECT_TRUE(link.font().underline());
    EXPECT_EQ(link.textColor(), QColor(Qt::blue));
    EXPECT_TRUE(test::drawsColor(link, Qt::blue));

    QTest::mouseMove(&link, link.rect().center());
    EXPECT_TRUE(link.isHovering());
    EXPECT_EQ(link.textColor(), QColor(Qt::red));
    EXPECT_TRUE(test::drawsColor(link, Qt::red));

    // This point is inside the main window but far from the link at (10, 10), so the pointer
    // leaves the link.
    QTest::mouseMove(&main_, QPoint(400, 500));
    EXPECT_FALSE(link.isHovering());
    EXPECT_EQ(link.textColor(), QColor(Qt::blue));
}

TEST_F(UnderlinedLinkTest, AClickOpensTheAddressAndPutsTheMainWindowBackToTheNormalLevelInPlace) {
    const QPoint place = main_.pos();
    for (const char* url : {"https://example.org/help", "http://example.org/", "mailto:support@example.org"}) {
        // The click before left the window at the normal level. Without this reset only the first
        // address would prove the drop.
        main_.setLevel(WindowLevel::aboveOthers);
        click(QString::fromLatin1(url));
        ASSERT_FALSE(recorder_.opened.empty()) << url;
        EXPECT_EQ(recorder_.opened.back(), QUrl(QString::fromLatin1(url)));
        EXPECT_EQ(main_.level(), WindowLevel::normal) << url;
        EXPECT_TRUE(main_.isVisible());
        EXPECT_EQ(main_.pos(), place);
    }
    EXPECT_EQ(recorder_.opened.size(), 3u);
}

TEST_F(UnderlinedLinkTest, AnyOtherTextIsNoAddressItOpensNothingAndLeavesTheLevel) {
    for (const char* url : {"", "not an address", "file:///etc/passwd", "ftp://example.org/", "javascript:alert(1)",
                            "https://", "mailto:", "example.org"}) {
        click(QString::fromLatin1(url));
        EXPECT_EQ(main_.level(), WindowLevel::aboveOthers) << url;
    }
    EXPECT_TRUE(recorder_.opened.empty());
}

} // namespace
} // namespace peliko
