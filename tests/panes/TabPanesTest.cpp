#include "core/Model/ImageSettings.h"
#include "imaging/Image.h"
#include "imaging/JpegCodec.h"
#include "link/Service/PelikoService.h"
#include "panes/Bluetooth/CommunicationSettingItem.h"
#include "panes/ColorCorrection/ColorSettings.h"
#include "panes/PrintSettings/PrintingPreferencesItem.h"
#include "panes/ProductInformation/ProductInformation.h"
#include "panes/TabPanes.h"
#include "panes/Terms/TermsAndConditionsItem.h"
#include "tests/support/SampleImages.h"
#include "tests/window/FakeBluetoothPower.h"
#include "tests/window/FakeCentral.h"
#include "window/MainView/MainViewModel.h"
#include "window/Service/PelikoServiceSignals.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace peliko {
namespace {

// A pane's own state starts afresh on every visit, so every request makes a
// new pane, owned by the host it is made for.
TEST(TabPanesTest, EveryTabGivesANewPaneOwnedByItsHost) {
    PelikoServiceSignals reports;
    test::FakeBluetoothPower power;
    test::RecordingExit exit;
    MainViewModel model({reports, power, exit});
    QWidget host;
    PelikoService service([] { return std::make_unique<test::FakeCentral>(); });
    TabPanes panes(service);
    for (int tab = 0; tab < MainViewModel::kTabCount; ++tab) {
        QWidget* first = panes.makePane(tab, model, &host);
        QWidget* second = panes.makePane(tab, model, &host);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->parent(), &host);
    }
}

TEST(TabPanesTest, EachTabGetsItsPane) {
    PelikoServiceSignals reports;
    test::FakeBluetoothPower power;
    test::RecordingExit exit;
    MainViewModel model({reports, power, exit});
    QWidget host;
    PelikoService service([] { return std::make_unique<test::FakeCentral>(); });
    TabPanes panes(service);
    EXPECT_TRUE(qobject_cast<CommunicationSettingItem*>(panes.makePane(0, model, &host)));
    EXPECT_TRUE(qobject_cast<PrintingPreferencesItem*>(panes.makePane(1, model, &host)));
    EXPECT_TRUE(qobject_cast<ColorSettings*>(panes.makePane(2, model, &host)));
    EXPECT_TRUE(qobject_cast<TermsAndConditionsItem*>(panes.makePane(3, model, &host)));
    EXPECT_TRUE(qobject_cast<ProductInformation*>(panes.makePane(4, model, &host)));
}

// Records every window that comes on screen, however briefly.
class ShownWindows final : public QObject {
public:
    ShownWindows() { QApplication::instance()->installEventFilter(this); }

    QStringList names;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow()) {
            names << QString::fromLatin1(widget->metaObject()->className());
        }
        return false;
    }
};

// A part of a pane shown before the pane places it flashes up on the desktop
// as a window of its own, which a person driving the window from outside
// could take for a real one.
TEST(TabPanesTest, MakingAPaneShowsNoWindowOfItsOwn) {
    PelikoServiceSignals reports;
    test::FakeBluetoothPower power;
    test::RecordingExit exit;
    MainViewModel model({reports, power, exit});
    model.imageSettings().setFinalImageData(*JpegCodec::encode(Image(samples::photograph(126, 84)), 90));
    QWidget host;
    PelikoService service([] { return std::make_unique<test::FakeCentral>(); });
    TabPanes panes(service);
    for (int tab = 0; tab < MainViewModel::kTabCount; ++tab) {
        const ShownWindows shown;
        panes.makePane(tab, model, &host);
        EXPECT_TRUE(shown.names.isEmpty()) << "tab " << tab << ": " << shown.names.join(u' ').toStdString();
    }
}

} // namespace
} // namespace peliko
