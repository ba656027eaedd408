#include "core/Strings.h"
#include "panes/ProductInformation/OssDetails.h"
#include "panes/ProductInformation/ProductInformation.h"
#include "tests/window/UrlRecorder.h"
#include "window/Views/MainWindow.h"
#include "window/Views/UnderlinedLink.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace peliko {
namespace {

class ProductInformationTest : public testing::Test {
protected:
    ProductInformationTest() {
        window_.resize(512, 610);
        pane_ = new ProductInformation(&window_);
        pane_->setGeometry(0, 0, 512, 465);
        window_.show();
    }

    MainWindow window_;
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
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        shown << label->text();
    }
    QStringList expected;
    for (const OssDetails& library : sampleData()) {
        expected << library.oss << library.license << library.url;
    }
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
    window_.setLevel(WindowLevel::aboveOthers);
    for (UnderlinedLink* link : pane_->links()) {
        if (!UnderlinedLink::openableAddress(link->url()).isEmpty()) {
            GTEST_SKIP() << "this build sets the link addresses";
        }
        QTest::mouseClick(link, Qt::LeftButton);
    }
    EXPECT_TRUE(recorder.opened.empty());
    EXPECT_EQ(window_.level(), WindowLevel::aboveOthers);
}

} // namespace
} // namespace peliko
