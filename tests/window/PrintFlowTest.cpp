#include "core/ConfigDatas/Config.h"
#include "core/Model/ColorGradientValue.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/Resources.h"
#include "core/Strings.h"
#include "imaging/JpegCodec.h"
#include "imaging/Peliko3DLut.h"
#include "link/Service/BTConnectionService.h"
#include "protocol/Data/Request/InfoRequests.h"
#include "tests/support/SampleImages.h"
#include "tests/support/TestNames.h"
#include "imaging/ImageProcessingViewModel.h"
#include "tests/window/PrintFlowFixture.h"
#include "imaging/ImageProcessing.h"
#include "window/MainView/ImageSettingsStore.h"
#include "window/MainView/PreparedJob.h"
#include "window/MainView/StartUpWork.h"
#include "window/PrintBar/PrintCanvas.h"
#include "window/PrintBar/PrintRun.h"
#include "window/Alerts/NotificationHandler.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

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

// The JPEG a print of `corrected` sends, made as the press makes it.
Bytes printedJpeg(const QByteArray& corrected, bool rich) {
    const PrintCanvas canvas = printCanvas(corrected, PrintRun::kRotationDegree);
    const auto print =
        canvas.image ? preparePrintImage(*canvas.image, PrintRun::kCompressionSizeInKb,
                                         rich ? resourcePath(QLatin1String(Peliko3DLut::kResourceName)) : std::nullopt)
                     : std::nullopt;
    return print ? Bytes(print->jpeg.bytes->begin(), print->jpeg.bytes->end()) : Bytes();
}

// The print made ahead of the press is sent only while the image it was made
// from is still the image of the print.
class PreparedPrintFlowTest : public PrintFlowTest, public testing::WithParamInterface<bool> {};

TEST_P(PreparedPrintFlowTest, ThePrinterGetsTheImageOfThePress) {
    const bool imageChanged = GetParam();
    connectPrinter();
    const PrintPreparation& preparation = bar_->printRun().preparation();
    QSignalSpy prepared(&preparation, &PrintPreparation::prepared);
    if (!preparation.preparedForCurrentSettings()) {
        ASSERT_TRUE(prepared.wait(60'000));
    }
    const QByteArray changed = *JpegCodec::encode(Image(samples::photograph(1200, 900)), 90);
    if (imageChanged) {
        model_.imageSettings().setFinalImageData(changed);
    }
    const bool rich = model_.imageSettings().selectedImageQuality() == ImageQuality::Rich;

    pressPrintAndWait();
    scheduler_.advance(5s);

    ASSERT_EQ(printer_.model().receivedImages().size(), 1u);
    const Bytes expected = printedJpeg(imageChanged ? changed : jobImage(), rich);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(printer_.model().receivedImages().front(), expected);
}

INSTANTIATE_TEST_SUITE_P(ImageKeptOrChanged, PreparedPrintFlowTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "ImageChangedAfterThePreparation" : "ImageAsPrepared";
                         });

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

TEST_F(PrintFlowTest, APrintRunGoesThroughItsStatesInOrderToTheEnd) {
    settings().printSeconds = 2;
    settings().busyTime = 2s;
    connectPrinter();
    model_.imageSettings().setCopyCount(2);
    std::vector<PrintRun::State> states;
    QObject::connect(&bar_->printRun(), &PrintRun::stateChanged,
                     [&states](PrintRun::State state) { states.push_back(state); });
    pressPrintAndWait();
    scheduler_.advance(60s);
    using enum PrintRun::State;
    EXPECT_EQ(states, (std::vector<PrintRun::State>{scheduled, checking, waitingToSend, handedToLink, transferring,
                                                    printing, finished}));
    EXPECT_EQ(exit_.statuses(), std::vector<int>{0});
}

class AdapterLostTest : public PrintFlowTest, public testing::WithParamInterface<CentralState> {};

// The printer-off alert keeps quiet while Bluetooth is not on: a print lost
// with the adapter raises the Bluetooth-off alert at once, whose OK ends the
// process as failed.
TEST_P(AdapterLostTest, DuringAPrintRaisesTheBluetoothOffAlertWhoseOkEndsWith255) {
    connectPrinter();
    pressPrintAndWait();
    scheduler_.advance(500ms);
    power_.setState(GetParam());
    server_.setAdapterState(GetParam());
    scheduler_.advance(1s);

    NotificationHandler& alerts = model_.notificationHandler();
    ASSERT_TRUE(alerts.showAbnormalError());
    const auto alert = alerts.messageManager().getMessage(MessageGroup::abnormal);
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->content.startsWith(Strings::checkPCBle()));
    EXPECT_EQ(bar_->printRun().state(), PrintRun::State::failed);
    EXPECT_TRUE(exit_.exits.empty());
    alert->okAction();
    EXPECT_EQ(exit_.statuses(), std::vector<int>{255});
}

INSTANTIATE_TEST_SUITE_P(States, AdapterLostTest,
                         testing::Values(CentralState::poweredOff, CentralState::unsupported,
                                         CentralState::unauthorized, CentralState::resetting),
                         [](const auto& info) { return std::string(toString(info.param)); });

class PrintRoadTest;

// One road of a print: what happens from the connected printer on, and how it
// must end: with the status the process asks for (at once, or as the answer
// of the alert left up), or with none, at a window whose Print starts a print.
struct RoadCase {
    const char* name;
    std::function<void(PrintRoadTest& flow)> scenario;
    std::optional<int> status;
};

void PrintTo(const RoadCase& row, std::ostream* out) { *out << row.name; }

} // namespace

void PrintTo(MessageGroup group, std::ostream* out) { *out << rawValue(group).toStdString(); }

namespace {

class PrintRoadTest : public PrintFlowTest, public testing::WithParamInterface<RoadCase> {
public:
    using PrintFlowTest::bar_;
    using PrintFlowTest::connectPrinter;
    using PrintFlowTest::events;
    using PrintFlowTest::jobImage;
    using PrintFlowTest::model_;
    using PrintFlowTest::power_;
    using PrintFlowTest::pressPrint;
    using PrintFlowTest::pressPrintAndWait;
    using PrintFlowTest::printer_;
    using PrintFlowTest::scheduler_;
    using PrintFlowTest::server_;
    using PrintFlowTest::service_;
    using PrintFlowTest::settings;
    using PrintFlowTest::take;

    const PrintRun& printRun() const { return bar_->printRun(); }

    // Print, and the time every road takes at most before it ends or waits
    // for the person: the link's watchdog, a busy printer and the copies.
    void printAndWaitForTheEnd() {
        pressPrintAndWait();
        scheduler_.advance(kBound);
    }

    // The alert up whose answer ends the process, answered as the person
    // would end it: the one button, or the film question's Cancel.
    bool answerTheAlertUp() {
        MessageManager& messages = model_.notificationHandler().messageManager();
        for (const MessageGroup group : {MessageGroup::bleErrorCode, MessageGroup::information,
                                         MessageGroup::abnormal, MessageGroup::uiErrorCode}) {
            const auto alert = messages.getMessage(group);
            if (alert && model_.notificationHandler().isShowing(group)) {
                alert->buttonType == AlertButtonType::ok ? alert->okAction() : alert->cancelAction();
                scheduler_.advance(3s);
                return true;
            }
        }
        return false;
    }

    // The printer falls silent at the first request of `command`: no answer to it or after it.
    void silentFrom(const SID& command) {
        onRequest([this, command](const Bytes& frame) {
            if (SID::parse(frame[4], frame[5]) == command) {
                printer_.silenceAfter(0);
            }
        });
    }

    // `heard` sees every request the printer takes, as it takes it.
    void onRequest(std::function<void(const Bytes& frame)> heard) {
        printer_.setTranscriptListener([this, heard = std::move(heard)](const simulator::TranscriptEntry& entry) {
            dialogue_.addFrame(entry);
            if (entry.kind == simulator::TranscriptEntry::Kind::request) {
                heard(entry.bytes);
            }
        });
    }

    // The computer's Bluetooth switched off or on, as the window and the radio see it.
    void switchBluetooth(bool on) {
        power_.setOn(on);
        server_.setAdapterState(on ? CentralState::poweredOn : CentralState::poweredOff);
    }

    // Bluetooth goes off `after` the printer takes the request named `request`.
    void switchBluetoothOffAt(const std::string& request, Scheduler::Duration after) {
        onRequest([this, request, after](const Bytes& frame) {
            if (test::frameName(frame) == request) {
                scheduler_.schedule(after, [this] { switchBluetooth(false); });
            }
        });
    }

    // The printer leaves the next poll request unanswered, as when its
    // notification is lost on the air, and answers every request after it.
    void loseTheAnswerToTheNextPollRequest() {
        const auto lost = std::make_shared<bool>(false);
        onRequest([this, lost](const Bytes& frame) {
            if (!*lost && test::frameName(frame) == "SUPPORT_FUNCTION_INFO 1") {
                *lost = true;
                printer_.silenceAfter(0);
            } else {
                printer_.speakAgain();
            }
        });
    }

    // Print on a printer without film: the film question goes up.
    void askTheFilmQuestion() {
        settings().filmCount = 0;
        model_.printerInfo().setFilmCount(0);
        pressPrintAndWait();
        ASSERT_EQ(printRun().state(), PrintRun::State::filmQuestion);
    }

    // The film question the run put up.
    std::optional<CustomMessage> filmQuestion() const {
        return model_.notificationHandler().messageManager().getMessage(MessageGroup::uiErrorCode);
    }

    // The groups whose alert is up.
    std::vector<MessageGroup> alertsUp() const {
        std::vector<MessageGroup> up;
        for (const MessageGroup group : {MessageGroup::abnormal, MessageGroup::bleErrorCode, MessageGroup::uiErrorCode,
                                         MessageGroup::information}) {
            if (model_.notificationHandler().isShowing(group)) {
                up.push_back(group);
            }
        }
        return up;
    }

    // One print, one alert and one failure event: the alert of `group`, whose
    // text begins with `text`, and `event`.
    void expectOneAlertAndEvent(MessageGroup group, const QString& text, const std::string& event) const {
        EXPECT_THAT(alertsUp(), testing::ElementsAre(group));
        const auto alert = model_.notificationHandler().messageManager().getMessage(group);
        ASSERT_TRUE(alert);
        EXPECT_TRUE(alert->content.startsWith(text));
        EXPECT_THAT(events(), testing::ElementsAre(event));
    }
    void expectOnlyTheBluetoothOffAlertAndEvent() const {
        expectOneAlertAndEvent(MessageGroup::abnormal, Strings::checkPCBle(), "print_failure DE004 QZ731-70420815");
    }

    static constexpr std::chrono::seconds kBound{90};
};

// The idle poll asks for the battery every kPollPeriod; the film question
// goes up while the printer has yet to answer one of those requests.
constexpr auto kPollPeriod = 2s;
constexpr auto kReplyDelay = 300ms;

void questionWhileAPollRequestIsUnanswered(PrintRoadTest& t) {
    t.settings().filmCount = 0;
    t.model_.printerInfo().setFilmCount(0);
    t.printer_.setReplyDelay(kReplyDelay);
    // Kept by the listener, which the printer keeps beyond this function.
    const auto batteryAsked = std::make_shared<std::optional<Scheduler::Duration>>();
    t.onRequest([&t, batteryAsked](const Bytes& frame) {
        if (!*batteryAsked && test::frameName(frame) == "SUPPORT_FUNCTION_INFO 1") {
            *batteryAsked = t.scheduler_.elapsed();
        }
    });
    t.scheduler_.advance(kPollPeriod);
    ASSERT_TRUE(*batteryAsked);
    // The checks fall 50 ms after the next poll's battery request, which is answered 300 ms after it.
    const auto checksAt = **batteryAsked + kPollPeriod + 50ms;
    t.scheduler_.advance(checksAt - 1s - t.scheduler_.elapsed());
    t.pressPrintAndWait();
    ASSERT_EQ(t.bar_->printRun().state(), PrintRun::State::filmQuestion);
}

const RoadCase kRoads[] = {
    {"healthy print", [](PrintRoadTest& t) { t.printAndWaitForTheEnd(); }, 0},
    {"busy at the print command",
     [](PrintRoadTest& t) {
         t.printer_.model().answerNextWith(SID::PRINT_IMAGE, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
         t.printAndWaitForTheEnd();
     },
     0},
    {"busy at a status poll",
     [](PrintRoadTest& t) {
         t.pressPrintAndWait();
         t.printer_.model().busyOnce();
         t.scheduler_.advance(PrintRoadTest::kBound);
     },
     0},
    {"busy at a data packet",
     [](PrintRoadTest& t) {
         t.printer_.model().answerPacketWith(20, PelikoResult::NOW_PRINTING_ERROR);
         t.printAndWaitForTheEnd();
     },
     255},
    {"busy at the end of the transfer",
     [](PrintRoadTest& t) {
         t.printer_.model().answerNextWith(SID::PRINT_IMAGE_DOWNLOAD_END, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
         t.printAndWaitForTheEnd();
     },
     255},
    {"a print that cannot start",
     [](PrintRoadTest& t) {
         t.model_.imageSettings().setFinalImageData("no image");
         t.printAndWaitForTheEnd();
     },
     255},
    {"silence at the first request of the print",
     [](PrintRoadTest& t) {
         t.printer_.silenceAfter(0);
         t.printAndWaitForTheEnd();
     },
     255},
    {"silence during the transfer",
     [](PrintRoadTest& t) {
         t.printer_.silenceAfter(30);
         t.printAndWaitForTheEnd();
     },
     255},
    {"silence at the end of the transfer",
     [](PrintRoadTest& t) {
         t.silentFrom(SID::PRINT_IMAGE_DOWNLOAD_END);
         t.printAndWaitForTheEnd();
     },
     255},
    {"silence at the print command",
     [](PrintRoadTest& t) {
         t.silentFrom(SID::PRINT_IMAGE);
         t.printAndWaitForTheEnd();
     },
     255},
    {"disconnection while printing",
     [](PrintRoadTest& t) {
         t.pressPrintAndWait();
         t.scheduler_.advance(500ms);
         t.server_.drop(t.printer_, "switched off");
         t.scheduler_.advance(PrintRoadTest::kBound);
         t.expectOneAlertAndEvent(MessageGroup::information, Strings::deviceOFFAlert(),
                                  "print_failure DE005 QZ731-70420815");
     },
     255},
    {"Bluetooth off while printing",
     [](PrintRoadTest& t) {
         t.switchBluetoothOffAt("PRINT_IMAGE", 500ms);
         t.printAndWaitForTheEnd();
         t.expectOnlyTheBluetoothOffAlertAndEvent();
     },
     255},
    // One print, one alert and one failure event: those of Bluetooth.
    {"Bluetooth off during the transfer",
     [](PrintRoadTest& t) {
         // Replies that take their time, so that the switch falls between a packet and its answer.
         t.printer_.setReplyDelay(10ms);
         t.switchBluetoothOffAt("PRINT_IMAGE_DOWNLOAD #20", Scheduler::Duration::zero());
         t.printAndWaitForTheEnd();
         t.expectOnlyTheBluetoothOffAlertAndEvent();
     },
     255},
    // The question goes with Bluetooth: Print then answers as for any window without a printer.
    {"Bluetooth off under the film question, back on, then Print",
     [](PrintRoadTest& t) {
         t.model_.printerInfo().setFilmCount(0);
         t.pressPrintAndWait();
         ASSERT_EQ(t.bar_->printRun().state(), PrintRun::State::filmQuestion);
         t.switchBluetooth(false);
         t.scheduler_.advance(1s);
         EXPECT_FALSE(t.filmQuestion()) << "the question went with Bluetooth";
         const auto bluetoothOff = t.model_.notificationHandler().messageManager().getMessage(MessageGroup::abnormal);
         ASSERT_TRUE(bluetoothOff);
         bluetoothOff->okAction();
         t.switchBluetooth(true);
         t.scheduler_.advance(1s);

         t.pressPrintAndWait();
         EXPECT_TRUE(t.bar_->showAlert());
         EXPECT_EQ(t.model_.eventHandler().alertText(), Strings::noDeviceConnectedAlert());
         t.bar_->setShowAlert(false);
         t.connectPrinter();
     },
     std::nullopt},
    // Only the status request's own reply counts: the poll's, arriving first, is not it.
    {"OK on the film question while a poll request is unanswered, after a refill",
     [](PrintRoadTest& t) {
         questionWhileAPollRequestIsUnanswered(t);
         t.settings().filmCount = 4;
         t.filmQuestion()->okAction();
         t.scheduler_.advance(2s);
         EXPECT_FALSE(t.filmQuestion()) << "no second question";
         EXPECT_EQ(t.model_.printerInfo().filmCount(), 4);
         t.printer_.setReplyDelay(Scheduler::Duration::zero());
         t.scheduler_.advance(PrintRoadTest::kBound);
     },
     0},
    // The start-up installs the page prepared with the corrections saved at
    // the launch; the print carries those on screen.
    // The poll asks again at its next round and the lost request is let go:
    // the link is free for the print.
    {"a poll request never answered, later ones answered, then Print",
     [](PrintRoadTest& t) {
         t.loseTheAnswerToTheNextPollRequest();
         t.scheduler_.advance(10s);
         t.printAndWaitForTheEnd();
     },
     0},
    {"a poll request never answered, later ones answered, then OK on the film question after a refill",
     [](PrintRoadTest& t) {
         t.loseTheAnswerToTheNextPollRequest();
         t.scheduler_.advance(10s);
         ASSERT_NO_FATAL_FAILURE(t.askTheFilmQuestion());
         t.settings().filmCount = 4;
         t.filmQuestion()->okAction();
         t.scheduler_.advance(PrintRoadTest::kBound);
         EXPECT_EQ(t.printer_.model().receivedImages().size(), 1u);
     },
     0},
    // The poll's busy retry falls in the transfer; the poll stopped at the
    // print, so the retry asks nothing, and every packet gets its own answer.
    {"a busy answer to a poll request just before Print, on a slow link",
     [](PrintRoadTest& t) {
         t.printer_.setReplyDelay(10ms);
         t.printer_.model().busyOnce();
         t.onRequest([&t](const Bytes& frame) {
             if (test::frameName(frame) == "SUPPORT_FUNCTION_INFO 2" && t.printRun().state() == PrintRun::State::idle) {
                 t.scheduler_.schedule(20ms, [&t] { t.pressPrint(); });
             }
         });
         t.scheduler_.advance(PrintRoadTest::kBound);
         EXPECT_EQ(t.printer_.model().receivedImages().size(), 1u);
     },
     0},
    // Only the printer's status reply tells the count: a status request that
    // got another notification is asked again.
    {"a notification nobody asked for while the status request awaits its reply, after a refill",
     [](PrintRoadTest& t) {
         ASSERT_NO_FATAL_FAILURE(t.askTheFilmQuestion());
         t.settings().filmCount = 4;
         t.printer_.setReplyDelay(300ms);
         const Bytes stray = t.printer_.model().answer(
             SupportFunctionInfoRequest(SUPPORT_FUNCTION_INFO_TYPE::parse(1)).build());
         t.onRequest([&t, stray](const Bytes& frame) {
             if (test::frameName(frame) == "SUPPORT_FUNCTION_INFO 2" &&
                 t.printRun().state() == PrintRun::State::askingPrinter) {
                 t.scheduler_.schedule(100ms, [&t, stray] { t.printer_.notifyUnasked(stray); });
             }
         });
         t.filmQuestion()->okAction();
         t.scheduler_.advance(2s);
         EXPECT_FALSE(t.filmQuestion()) << "no second question";
         t.printer_.setReplyDelay(Scheduler::Duration::zero());
         t.scheduler_.advance(PrintRoadTest::kBound);
     },
     0},
    {"a correction moved while the job is read",
     [](PrintRoadTest& t) {
         const PreparedJob prepared = PreparedJob::prepare(
             [] { return PrintJob{.imageData = PrintRoadTest::jobImage()}; }, ColorAdjustment{});
         t.model_.setImageData(prepared.job.imageData);
         const QTemporaryDir folder;
         const CONFIG nothingRemembered(std::make_unique<ConfigFile>(folder.filePath(QStringLiteral("config.plist"))));
         StartUpWork startUp(t.model_, t.service_, nothingRemembered, t.scheduler_);
         startUp.run(prepared);
         t.model_.colorGradientValues().setSaturationValue(30);
         QSignalSpy settled(&t.model_.viewModel(), &ImageProcessingViewModel::passesSettled);
         t.power_.decideWaiting();
         if (t.model_.viewModel().hasPendingPass()) {
             ASSERT_TRUE(settled.wait(60'000));
         }
         t.printAndWaitForTheEnd();

         const QByteArray corrected = *ImageProcessing::adjustImage(
             PrintRoadTest::jobImage(), ColorAdjustment{.saturation = 30});
         const bool rich = t.model_.imageSettings().selectedImageQuality() == ImageQuality::Rich;
         ASSERT_EQ(t.printer_.model().receivedImages().size(), 1u);
         EXPECT_EQ(t.printer_.model().receivedImages().front(), printedJpeg(corrected, rich));
     },
     0},
    {"adapter gone",
     [](PrintRoadTest& t) {
         t.pressPrintAndWait();
         t.scheduler_.advance(500ms);
         t.power_.setState(CentralState::unsupported);
         t.server_.setAdapterState(CentralState::unsupported);
         t.scheduler_.advance(PrintRoadTest::kBound);
     },
     255},
    {"cover open",
     [](PrintRoadTest& t) {
         t.settings().coverOpen = true;
         t.printAndWaitForTheEnd();
     },
     255},
    {"film 0",
     [](PrintRoadTest& t) {
         t.model_.printerInfo().setFilmCount(0);
         t.printAndWaitForTheEnd();
     },
     255},
    {"film below the copies",
     [](PrintRoadTest& t) {
         t.model_.imageSettings().setCopyCount(11);
         t.model_.printerInfo().setFilmCount(10);
         t.printAndWaitForTheEnd();
         t.bar_->setShowAlert(false);
         t.model_.imageSettings().setCopyCount(1);
     },
     std::nullopt},
    {"a link task running",
     [](PrintRoadTest& t) {
         t.printer_.model().busyOnce();
         t.service_.getPrinterInfo();
         t.printAndWaitForTheEnd();
     },
     0},
    {"a colour pass running",
     [](PrintRoadTest& t) {
         QSignalSpy settled(&t.model_.viewModel(), &ImageProcessingViewModel::passesSettled);
         t.model_.viewModel().updateFinalImageData({0, 0, 0, 0, 0, 50},
                                                  ImageSettingsStore::of(t.model_.imageSettings()), t.jobImage());
         t.pressPrintAndWait();
         ASSERT_TRUE(!settled.isEmpty() || settled.wait(60'000));
         t.scheduler_.advance(PrintRoadTest::kBound);
     },
     0},
};

// Never a greyed window alone: every road ends in the process's exit with its
// status, in an alert whose answer asks for it, or at a window whose Print
// starts a print.
TEST_P(PrintRoadTest, EndsWithItsStatusOrAtAWindowWherePrintStartsAPrint) {
    settings().printSeconds = 2;
    settings().busyTime = 2s;
    connectPrinter();
    GetParam().scenario(*this);
    if (!GetParam().status) {
        EXPECT_TRUE(exit_.exits.empty());
        EXPECT_FALSE(model_.printerStatusInstance().spinnerFlag());
        ASSERT_EQ(bar_->printRun().state(), PrintRun::State::idle);
        pressPrintAndWait();
        EXPECT_THAT(bar_->printRun().state(),
                    testing::AnyOf(PrintRun::State::handedToLink, PrintRun::State::transferring));
        return;
    }
    if (exit_.exits.empty()) {
        ASSERT_TRUE(answerTheAlertUp()) << "a greyed window alone";
    }
    EXPECT_EQ(exit_.statuses(), std::vector<int>{*GetParam().status});
    const PrintRun::State end = *GetParam().status == 0 ? PrintRun::State::finished : PrintRun::State::failed;
    EXPECT_EQ(bar_->printRun().state(), end);
}

INSTANTIATE_TEST_SUITE_P(Roads, PrintRoadTest, testing::ValuesIn(kRoads),
                         [](const auto& info) { return test::testName(info.param.name); });

} // namespace
} // namespace peliko
