#include "core/ConfigDatas/Config.h"
#include "core/Model/DeviceList.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "tests/support/TestNames.h"
#include "tests/window/PrintFlowFixture.h"
#include "window/Alerts/NotificationHandler.h"

#include <QPushButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Stage = AppState::Stage;
using test::TimedExit;
using PrintFlowTest = test::PrintFlowFixture;

QString rememberedPrinter() {
    return CONFIG(std::make_unique<ConfigFile>(ConfigFile::standardPath())).bluetoothDeviceId();
}

TEST_F(PrintFlowTest, TwoSecondsAfterAConnectionThePrintSettingsTabShowsItsPreview) {
    std::optional<Scheduler::Duration> connectedAt;
    QObject::connect(reports_.get(), &PelikoServiceSignals::didConnect,
                     [&] { connectedAt = scheduler_.elapsed(); });
    model_.printerStatusInstance().setSpinnerFlag(true);
    service_.startScanning();
    scheduler_.runDue();
    ASSERT_EQ(model_.connectedDeviceDisplay().scannedBLEDevices().size(), 1u);
    service_.connectDevice(model_.connectedDeviceDisplay().scannedBLEDevices().front());
    scheduler_.advance(1s);
    ASSERT_TRUE(connectedAt);

    const PeripheralPtr printer = model_.connectedDeviceDisplay().connectedDevice();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(model_.connectedDeviceDisplay().connectedDeviceName(), QStringLiteral("PELIKO-P-A3-0001"));
    EXPECT_EQ(model_.connectedDeviceDisplay().previousDevice(), printer);
    EXPECT_EQ(PrinterInfo::peripheralDevice, printer);
    EXPECT_EQ(model_.notificationHandler().appState().stage(), Stage::CONNECTED);
    EXPECT_EQ(model_.printerStatusInstance().printerStatusDisplay(), Strings::connected());
    EXPECT_EQ(rememberedPrinter(), QStringLiteral("PELIKO-P-A3-0001"));
    EXPECT_NE(service_.ry83PollingTask, nullptr) << "the idle poll runs";

    scheduler_.advance(*connectedAt + 2s - 1ms - scheduler_.elapsed());
    EXPECT_EQ(model_.tabSelection(), 0);
    EXPECT_FALSE(model_.showingImagePreview());
    EXPECT_TRUE(model_.printerStatusInstance().spinnerFlag());
    scheduler_.advance(1ms);
    EXPECT_EQ(model_.tabSelection(), 1);
    EXPECT_TRUE(model_.showingImagePreview());
    EXPECT_FALSE(model_.printerStatusInstance().spinnerFlag());
    // The device details: the film, the firmware and the identity of the printer.
    EXPECT_EQ(model_.printerInfo().filmRemaining(), QStringLiteral("10"));
    EXPECT_EQ(model_.printerInfo().firmwareVersion(), QStringLiteral("0104"));
    EXPECT_EQ(model_.printerInfo().deviceModelNumber() + "-" + model_.printerInfo().deviceSerialNumber(),
              QStringLiteral("QZ731-70420815"));
    scheduler_.advance(2s);
    EXPECT_THAT(events(), testing::ElementsAre(testing::StartsWith("connect_success 0 0 QZ731-70420815 0104")));
}

TEST_F(PrintFlowTest, AConnectionThatDropsWithinTwoSecondsLeavesTheTabAndPreviewAlone) {
    service_.startScanning();
    scheduler_.runDue();
    service_.connectDevice(model_.connectedDeviceDisplay().scannedBLEDevices().front());
    scheduler_.advance(1s);
    ASSERT_NE(model_.connectedDeviceDisplay().connectedDevice(), nullptr);
    server_.drop(printer_, "switched off");
    scheduler_.advance(3s);
    EXPECT_EQ(model_.tabSelection(), 0);
    EXPECT_FALSE(model_.showingImagePreview());
    EXPECT_TRUE(model_.notificationHandler().showInformation()) << "the printer-off alert";
    EXPECT_EQ(model_.connectedDeviceDisplay().connectedDeviceName(), Strings::noDeviceConnected());
    EXPECT_TRUE(exit_.exits.empty());
}

TEST_F(PrintFlowTest, TwoCopiesShowTheirProgressAndTheProcessEndsTwoSecondsAfterTheLast) {
    settings().printSeconds = 2;
    settings().busyTime = 2s;
    connectPrinter();
    model_.imageSettings().setCopyCount(2);
    std::vector<QString> printing;
    QObject::connect(&model_.printerStatusInstance(), &PrinterStatusDisplay::TaskProgressChanged, [&] {
        const QString text = model_.printerStatusInstance().TaskProgress();
        if (text.startsWith(QStringLiteral("Printing")) && (printing.empty() || printing.back() != text)) {
            printing.push_back(text);
        }
    });
    std::optional<Scheduler::Duration> lastCopyAt;
    QObject::connect(&model_.imageSettings(), &ImageSettings::currentCopyChanged, [&] {
        if (model_.imageSettings().currentCopy() == 2) {
            lastCopyAt = scheduler_.elapsed();
        }
    });

    pressPrintAndWait();
    EXPECT_TRUE(model_.printerStatusInstance().spinnerFlag());
    scheduler_.advance(60s);

    EXPECT_EQ(printing, (std::vector<QString>{QStringLiteral("Printing: 1 out of 2"),
                                              QStringLiteral("Printing: 2 out of 2")}));
    ASSERT_TRUE(lastCopyAt);
    EXPECT_EQ(exit_.exits, (std::vector<TimedExit::Exit>{{0, *lastCopyAt + 2s}}));
    EXPECT_EQ(model_.notificationHandler().appState().stage(), Stage::COMPLETED);
    EXPECT_EQ(printer_.model().receivedImages().size(), 1u);
    EXPECT_EQ(settings().filmCount, 8);
    EXPECT_EQ(events(), std::vector<std::string>{"print_success 2 QZ731-70420815"});
    EXPECT_FALSE(server_.isConnected(printer_)) << "the printer is let go before the end";
    EXPECT_EQ(rememberedPrinter(), QStringLiteral("PELIKO-P-A3-0001")) << "and stays remembered";
}

// A busy answer to the print command itself is asked again after the print
// time, like every other busy answer: the print finishes without an alert.
TEST_F(PrintFlowTest, ABusyAnswerToThePrintCommandIsAskedAgainAndThePrintFinishesWithoutAnAlert) {
    settings().printSeconds = 2;
    settings().busyTime = 2s;
    connectPrinter();
    printer_.model().answerNextWith(SID::PRINT_IMAGE, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
    pressPrintAndWait();
    scheduler_.advance(60s);
    EXPECT_FALSE(model_.notificationHandler().showBLEError());
    const std::vector<std::string> frames = frameNamesSinceFetch();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "PRINT_IMAGE"), 2) << "the busy answer, then the print";
    EXPECT_EQ(exit_.statuses(), std::vector<int>{0});
    EXPECT_EQ(settings().filmCount, 9);
}

class ExitStatusTest;

struct ExitCase {
    const char* name;
    std::function<void(ExitStatusTest& flow)> scenario;
    int status;
};

void PrintTo(const ExitCase& row, std::ostream* out) { *out << row.name; }

class ExitStatusTest : public PrintFlowTest, public testing::WithParamInterface<ExitCase> {
public:
    using PrintFlowTest::bar_;
    using PrintFlowTest::model_;
    using PrintFlowTest::power_;
    using PrintFlowTest::pressPrintAndWait;
    using PrintFlowTest::printer_;
    using PrintFlowTest::scheduler_;
    using PrintFlowTest::server_;
    using PrintFlowTest::settings;

    // Runs the action of the group's alert, which must be up.
    void answerAlert(MessageGroup group, bool ok) {
        const auto alert = model_.notificationHandler().messageManager().getMessage(group);
        ASSERT_TRUE(alert) << rawValue(group).toStdString();
        ok ? alert->okAction() : alert->cancelAction();
    }
};

const ExitCase kExits[] = {
    {"printed",
     [](ExitStatusTest& t) {
         t.pressPrintAndWait();
         t.scheduler_.advance(60s);
     },
     0},
    {"the bar's Cancel",
     [](ExitStatusTest& t) {
         QTest::mouseClick(t.bar_->cancelButton(), Qt::LeftButton);
     },
     0},
    {"the film question's Cancel",
     [](ExitStatusTest& t) {
         t.model_.printerInfo().setFilmCount(0);
         t.pressPrintAndWait();
         t.answerAlert(MessageGroup::uiErrorCode, false);
         t.scheduler_.advance(3s);
     },
     255},
    {"a print that cannot start",
     [](ExitStatusTest& t) {
         t.model_.imageSettings().setFinalImageData("no image");
         t.pressPrintAndWait();
         t.answerAlert(MessageGroup::bleErrorCode, false);
     },
     255},
    {"the printer's cover open",
     [](ExitStatusTest& t) {
         t.settings().coverOpen = true;
         t.pressPrintAndWait();
         t.scheduler_.advance(30s);
         t.answerAlert(MessageGroup::bleErrorCode, false);
     },
     255},
    {"the printer switched off during the transfer",
     [](ExitStatusTest& t) {
         t.pressPrintAndWait();
         t.scheduler_.advance(500ms);
         t.server_.drop(t.printer_, "switched off");
         t.scheduler_.advance(1s);
         t.answerAlert(MessageGroup::information, false);
     },
     255},
    {"a printer that falls silent during the transfer",
     [](ExitStatusTest& t) {
         t.printer_.silenceAfter(30);
         t.pressPrintAndWait();
         t.scheduler_.advance(30s);
         t.answerAlert(MessageGroup::bleErrorCode, false);
     },
     255},
    {"Bluetooth switched off during the print",
     [](ExitStatusTest& t) {
         t.pressPrintAndWait();
         t.scheduler_.advance(500ms);
         t.power_.setOn(false);
         t.server_.setAdapterState(CentralState::poweredOff);
         t.scheduler_.advance(1s);
         t.answerAlert(MessageGroup::abnormal, true);
     },
     255},
};

TEST_P(ExitStatusTest, EachRoadEndsWithItsStatusOnce) {
    settings().printSeconds = 2;
    settings().busyTime = 2s;
    connectPrinter();
    GetParam().scenario(*this);
    EXPECT_EQ(exit_.statuses(), std::vector<int>{GetParam().status});
}

INSTANTIATE_TEST_SUITE_P(Roads, ExitStatusTest, testing::ValuesIn(kExits),
                         [](const auto& info) { return test::testName(info.param.name); });

} // namespace
} // namespace peliko
