#include "link/Service/PelikoService.h"
#include "panes/Bluetooth/CommunicationSettingItem.h"
#include "panes/ColorCorrection/ColorSettings.h"
#include "panes/PrintSettings/PrintingPreferencesItem.h"
#include "panes/ProductInformation/ProductInformation.h"
#include "panes/TabPanes.h"
#include "panes/Terms/TermsAndConditionsItem.h"
#include "tests/window/FakeBluetoothPower.h"
#include "tests/window/FakeCentral.h"
#include "window/MainView/MainViewModel.h"
#include "window/Service/PelikoServiceSignals.h"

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

} // namespace
} // namespace peliko
