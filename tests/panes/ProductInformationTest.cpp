/*
 * Drives the product information pane inside a real main window with simulated clicks and keys,
 * then reads back the state of its open source sheet and links. A separate test needs no window:
 * it turns the build's list of linked targets into notice names and compares the two lists in both
 * directions. The sheet test and the notice test both read sampleData(), so the table is checked
 * against what is displayed as well as what is linked.
 */
#include "core/Strings.h"
#include "panes/ProductInformation/OssDetails.h"
#include "panes/ProductInformation/ProductInformation.h"
#include "tests/window/UrlRecorder.h"
#include "window/Views/MainWindow.h"
#include "window/Views/UnderlinedLink.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace peliko {
namespace {

class ProductInformationTest : public testing::Test {
protected:
    // The pane is created and placed before the window is shown, because a child added to a
    // visible Qt widget stays hidden until it is shown itself.
    ProductInformationTest() {
        window_.resize(512, 610);
        pane_ = new ProductInformation(&window_);
        pane_->setGeometry(0, 0, 512, 465);
        window_.show();
    }

    MainWindow window_;
    // Owned by window_, its Qt parent, so no test deletes it.
    ProductInformation* pane_;
};

TEST_F(ProductInformationTest, ReturnAndKeypadEnterCloseTheOpenSourceSheetAsCloseDoes) {
    EXPECT_FALSE(pane_->showOSSInfo());
    for (const auto& close : std::vector<std::function<void(OSSInfoPopupView&)>>{
             [this](OSSInfoPopupView&) { QTest::keyClick(&window_, Qt::Key_Return); },
             [this](OSSInfoPopupView&) { QTest::keyClick(&window_, Qt::Key_Enter, Qt::KeypadModifier); },
             [](OSSInfoPopupView& sheet) { QTest::mouseClick(&sheet.closeButton(), Qt::LeftButton); }}) {
        QTest::mouseClick(&pane_->viewOSSInfoButton(), Qt::LeftButton);
        ASSERT_TRUE(pane_->ossSheet());
        EXPECT_TRUE(pane_->showOSSInfo());
        EXPECT_TRUE(pane_->ossSheet()->isVisible());
        close(*pane_->ossSheet());
        EXPECT_FALSE(pane_->showOSSInfo());
        // No event loop runs between the passes, so pending deletions are carried out by hand. The
        // flag has to drop as soon as the sheet closes; the sheet pointer is expected to be empty
        // only after this step.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(pane_->ossSheet());
    }
}

TEST_F(ProductInformationTest, TheOpenSourceSheetListsTheLibrariesInTheTablesOrderAsPlainText) {
    QTest::mouseClick(&pane_->viewOSSInfoButton(), Qt::LeftButton);
    const QList<QLabel*> labels =
        pane_->ossSheet()->list().widget()->findChildren<QLabel*>(Qt::FindChildrenRecursively);
    QStringList shown;
    for (const QLabel* label : labels) {
        // Plain text keeps markup characters in a name or licence from being rendered as rich
        // text.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        shown << label->text();
    }
    QStringList expected;
    for (const OssDetails& library : sampleData()) {
        expected << library.oss << library.license << library.url;
    }
    // Order and count both matter: each library gives three labels, so one further label in the
    // list would fail this too.
    EXPECT_EQ(shown, expected);
}

TEST_F(ProductInformationTest, EachLinkShowsTheAddressItOpens) {
    const std::array<QString, 3> addresses{Strings::pelikoProductWebsiteLink(), Strings::downloadPrinterDeriversLink(),
                                           Strings::faqLink()};
    for (std::size_t index = 0; index < addresses.size(); ++index) {
        EXPECT_EQ(pane_->links()[index]->text(), addresses[index]);
        EXPECT_EQ(pane_->links()[index]->url(), addresses[index]);
    }
}

// A build without the link settings has the keys for texts: no address, so a click does nothing.
TEST_F(ProductInformationTest, ALinkWithoutAnAddressOpensNothingAndKeepsTheWindowLevel) {
    test::UrlRecorder recorder({QStringLiteral("http"), QStringLiteral("https")});
    // Set before the clicks, so that a click that changes the level shows up in the last check.
    window_.setLevel(WindowLevel::aboveOthers);
    for (UnderlinedLink* link : pane_->links()) {
        // One openable address ends the whole test as skipped, before that link is clicked.
        if (!UnderlinedLink::openableAddress(link->url()).isEmpty()) {
            GTEST_SKIP() << "this build sets the link addresses";
        }
        QTest::mouseClick(link, Qt::LeftButton);
    }
    EXPECT_TRUE(recorder.opened.empty());
    EXPECT_EQ(window_.level(), WindowLevel::aboveOthers);
}

// The notice's library for each library the build links, by its CMake target's name.
std::optional<QString> noticeNameOf(const QString& target) {
    static const std::pair<const char*, const char*> kLibraries[] = {
        {"Qt6::", "Qt 6"},
        {"OpenCV::", "OpenCV"},
        {"PkgConfig::Poppler", "Poppler"},
        {"PkgConfig::TurboJpeg", "libjpeg-turbo"},
        {"PkgConfig::Plist", "libplist"},
        {"nlohmann_json::", "JSON for Modern C++"},
    };
    // The first matching prefix wins, so Qt6::Core and Qt6::Widgets would both give Qt 6, while an
    // unlisted target gives nullopt.
    for (const auto& [prefix, name] : kLibraries) {
        if (target.startsWith(QLatin1String(prefix))) {
            return QString::fromLatin1(name);
        }
    }
    return std::nullopt;
}

TEST(OpenSourceNoticeTest, NamesEveryLibraryTheBuildLinksAndNoOther) {
    const QStringList linked = QStringLiteral(PELIKO_LINKED_LIBRARIES).split(QLatin1Char(','));
    ASSERT_FALSE(linked.isEmpty());
    QStringList named;
    for (const OssDetails& library : sampleData()) {
        named << library.oss;
        EXPECT_FALSE(library.license.isEmpty()) << library.oss.toStdString();
        EXPECT_TRUE(library.url.startsWith(QLatin1String("https://"))) << library.oss.toStdString();
    }
    QSet<QString> neededNames;
    for (const QString& target : linked) {
        const std::optional<QString> name = noticeNameOf(target);
        // Fatal, since the next line dereferences the optional.
        ASSERT_TRUE(name) << "the notice does not know " << target.toStdString();
        EXPECT_TRUE(named.contains(*name)) << target.toStdString();
        neededNames.insert(*name);
    }
    for (const QString& name : named) {
        EXPECT_TRUE(neededNames.contains(name)) << name.toStdString() << " is not linked";
    }
    // A set drops repeats, so equal sizes mean that no library is listed twice.
    EXPECT_EQ(named.size(), QSet<QString>(named.begin(), named.end()).size());
}

} // namespace
} // namespace peliko
