#include "panes/ColorCorrection/ColorSettings.h"
#include "panes/PrintSettings/PrintingPreferencesItem.h"
#include "panes/TabPanes.h"
#include "tests/window/FakeBluetoothPower.h"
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
    TabPanes panes;
    for (int tab = 0; tab < MainViewModel::kTabCount; ++tab) {
        QWidget* first = panes.makePane(tab, model, &host);
        QWidget* second = panes.makePane(tab, model, &host);
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->parent(), &host);
    }
}

TEST(TabPanesTest, ThePrintSettingsAndColourTabsGetTheirPanes) {
    PelikoServiceSignals reports;
    test::FakeBluetoothPower power;
    test::RecordingExit exit;
    MainViewModel model({reports, power, exit});
    QWidget host;
    TabPanes panes;
    EXPECT_NE(qobject_cast<PrintingPreferencesItem*>(panes.makePane(1, model, &host)), nullptr);
    EXPECT_NE(qobject_cast<ColorSettings*>(panes.makePane(2, model, &host)), nullptr);
}

} // namespace
} // namespace peliko
