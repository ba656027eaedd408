/*
 * Runs VirtualRadioCentral against a scripted radio at the other end of a local socket and checks
 * both directions: the JSON lines the central sends and the callbacks it makes. The fixture starts
 * the radio, connects a central to it and offers steps that build on each other, from powering on
 * to discovering and then connecting a printer. Time is virtual: work runs when a test runs what
 * is due or advances the scheduler, which makes the one-second retry testable to the millisecond.
 * The radio and the recorder collect what they see until a test takes it, so helpers and tests
 * empty them before the part they check.
 */
#include "platform/bluetooth/virtualradio/RadioLineBuffer.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "tests/platform/bluetooth/BluetoothRecorder.h"
#include "tests/platform/bluetooth/ScriptedRadio.h"
#include "tests/support/VirtualScheduler.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko::radio {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

const std::string kPrinterId = "6A1B0C2D-3E4F-4A5B-8C6D-7E8F90A1B2C3";
// Built from kPrinterId, as kPrintServiceUuid is from kPrintService: namespace constants of one
// file are initialized from top to bottom, so they must stay below the strings they use.
const std::string kPeripheral = R"("peripheral":")" + kPrinterId + R"(")";
const std::string kPrintService = "70954782-2D83-473D-9E5F-81E1D02D5273";
const std::string kWrite = "70954783-2D83-473D-9E5F-81E1D02D5273";
const std::string kNotify = "70954784-2D83-473D-9E5F-81E1D02D5273";
const BluetoothUuid kPrintServiceUuid = *BluetoothUuid::parse(kPrintService);

std::string attribute(const std::string& service, const std::string& characteristic) {
    return kPeripheral + R"(,"service":")" + service + R"(","characteristic":")" + characteristic + R"(")";
}

// Lines of the radio's log category, for the checks that a line was dropped with a log line.
std::vector<std::string>& radioLog() {
    static std::vector<std::string> lines;
    return lines;
}

void keepRadioLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    // Other categories are ignored, so that unrelated Qt messages don't upset the line count. The
    // null check must come first, because a string_view can't be built from a null pointer.
    if (context.category != nullptr && std::string_view(context.category) == "peliko.radio") {
        radioLog().push_back(message.toStdString());
    }
}

// Gives each test its own socket in a temporary folder, a radio listening there and a central
// connected to it. The central's state is still unknown when a test body starts; tests that need
// more call powerOn, discoverPrinter or connectPrinter.
class VirtualRadioCentralTest : public testing::Test {
protected:
    // Members are initialized in the order of their declaration: the scheduler before the scope
    // that takes it, and the folder before the path and the radio that listens on it.
    VirtualRadioCentralTest() : scope_(scheduler_), path_(folder_.filePath(QStringLiteral("radio"))), radio_(path_) {}

    void SetUp() override {
        // The radio listens before the central starts, so the first attempt connects. Otherwise
        // the central would only try again a second later, and the hasClient check below would
        // fail.
        ASSERT_TRUE(radio_.listen());
        start();
        ASSERT_TRUE(radio_.hasClient());
    }

    // The delegate is set before any due work runs, so no callback is missed. Also called by a
    // test that has closed the radio, to start a second central with nobody listening.
    void start() {
        central_ = std::make_unique<VirtualRadioCentral>(path_, scheduler_);
        central_->setDelegate(&recorder_);
        scheduler_.runDue();
    }

    // Sends one line and runs the due work, so the central has handled it and the recorder holds
    // the callbacks by the time this returns.
    void radioSays(const std::string& line) {
        radio_.send(line);
        scheduler_.runDue();
    }

    // Makes the call under the recorder, runs the due work and returns the lines the radio has
    // received. Lines from earlier calls that nobody took are included: a connect followed by a
    // cancel inside this helper returns both lines.
    template <typename Call>
    std::vector<std::string> callAndListen(Call&& call) {
        recorder_.whileCalling(call);
        scheduler_.runDue();
        return radio_.takeLines();
    }

    void powerOn() {
        radioSays(R"({"op":"state","state":"poweredOn"})");
        // Drops the "state poweredOn" report, so that tests see just what follows it.
        recorder_.take();
    }

    // The services are raw JSON array content, quotes included, so that a caller can name several,
    // as in "180A","70954782-...".
    void advertise(const std::string& services = "\"" + kPrintService + "\"") {
        radioSays(R"({"op":"advertisement",)" + kPeripheral +
                  R"(,"name":"PELIKO-P-A3 own","localName":"PELIKO-P-A3-0001","connectable":true,"services":[)" +
                  services + R"(],"rssi":-52})");
    }

    // Powers on first, because a scan asked for in the unknown state is not sent. The scan is left
    // running, and the reports and lines of these steps are dropped, so a test starts with empty
    // lists.
    PeripheralPtr discoverPrinter() {
        powerOn();
        central_->scanForPeripherals(std::vector{kPrintServiceUuid});
        advertise();
        recorder_.take();
        radio_.takeLines();
        return recorder_.lastPeripheral();
    }

    // Takes the printer from discovery to an open connection with an MTU of 185, with the recorder
    // as its delegate, and leaves the recorded reports and radio lines empty.
    PeripheralPtr connectPrinter() {
        const PeripheralPtr printer = discoverPrinter();
        printer->setDelegate(&recorder_);
        central_->connect(printer);
        radioSays(R"({"op":"connected",)" + kPeripheral + R"(,"mtu":185})");
        recorder_.take();
        radio_.takeLines();
        return printer;
    }

    test::VirtualScheduler scheduler_;
    ScopedScheduler scope_;
    QTemporaryDir folder_;
    QString path_;
    test::ScriptedRadio radio_;
    test::BluetoothRecorder recorder_;
    // Declared last and so destroyed first, while the scheduler, the radio and the recorder it
    // works with still exist.
    std::unique_ptr<VirtualRadioCentral> central_;
};

TEST_F(VirtualRadioCentralTest, StateIsUnknownUntilTheRadioTellsAndEachChangeIsReported) {
    EXPECT_EQ(central_->state(), CentralState::unknown);
    EXPECT_THAT(recorder_.take(), IsEmpty());
    radioSays(R"({"op":"state","state":"poweredOff"})");
    // The same state again is no change: three lines from the radio give two reports.
    radioSays(R"({"op":"state","state":"poweredOff"})");
    radioSays(R"({"op":"state","state":"poweredOn"})");
    EXPECT_THAT(recorder_.take(), ElementsAre("state poweredOff", "state poweredOn"));
    EXPECT_EQ(central_->state(), CentralState::poweredOn);
}

TEST_F(VirtualRadioCentralTest, ScansWithTheFilterAndReportsOnlyPeripheralsThatMatchIt) {
    EXPECT_THAT(callAndListen([&] { central_->scanForPeripherals(std::nullopt); }), IsEmpty())
        << "no scan while the adapter's state is unknown";
    powerOn();
    EXPECT_THAT(callAndListen([&] { central_->scanForPeripherals(std::vector{kPrintServiceUuid}); }),
                ElementsAre(R"({"op":"scan","services":[")" + kPrintService + R"("]})"));
    EXPECT_TRUE(central_->isScanning());

    // The scan asked for the print service, so an advertisement that names 180A alone is not
    // reported.
    advertise(R"("180A")");
    EXPECT_THAT(recorder_.take(), IsEmpty());
    advertise();
    const PeripheralPtr first = recorder_.lastPeripheral();
    // One matching service is enough, and the report then lists all the services advertised, not
    // just the one asked for.
    advertise("\"180A\",\"" + kPrintService + "\"");
    EXPECT_THAT(recorder_.take(),
                ElementsAre("discovered PELIKO-P-A3 own local PELIKO-P-A3-0001 connectable yes [" + kPrintService +
                                "] rssi -52",
                            "discovered PELIKO-P-A3 own local PELIKO-P-A3-0001 connectable yes [180A " + kPrintService +
                                "] rssi -52"));
    EXPECT_EQ(recorder_.lastPeripheral(), first) << "one object per peripheral";
    EXPECT_EQ(central_->retrievePeripheral(*BluetoothUuid::parse(kPrinterId)), first);
    EXPECT_EQ(first->identifier().toString(), kPrinterId);

    EXPECT_THAT(callAndListen([&] { central_->stopScan(); }), ElementsAre(R"({"op":"stopScan"})"));
    advertise();
    EXPECT_THAT(recorder_.take(), IsEmpty());
}

TEST_F(VirtualRadioCentralTest, ConnectsAndDisconnectsOnRequestAndReportsALostConnectionWithItsError) {
    const PeripheralPtr printer = discoverPrinter();
    EXPECT_THAT(callAndListen([&] { central_->connect(printer); }),
                ElementsAre(R"({"op":"connect",)" + kPeripheral + "}"));
    EXPECT_EQ(printer->state(), PeripheralState::connecting);
    radioSays(R"({"op":"connected",)" + kPeripheral + R"(,"mtu":185})");
    EXPECT_THAT(recorder_.take(), ElementsAre("connected"));
    EXPECT_EQ(printer->state(), PeripheralState::connected);
    // The MTU less the 3 bytes that an ATT write spends on its opcode and handle: 185 - 3 = 182,
    // and below 23 - 3 = 20.
    EXPECT_EQ(printer->maximumWriteValueLengthWithoutResponse(), 182u);

    EXPECT_THAT(callAndListen([&] { central_->cancelPeripheralConnection(printer); }),
                ElementsAre(R"({"op":"cancel",)" + kPeripheral + "}"));
    EXPECT_EQ(printer->state(), PeripheralState::disconnecting);
    radioSays(R"({"op":"disconnected",)" + kPeripheral + R"(,"error":null})");
    EXPECT_THAT(recorder_.take(), ElementsAre("disconnected, no error"));
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);

    central_->connect(printer);
    radioSays(R"({"op":"connected",)" + kPeripheral + R"(,"mtu":23})");
    radioSays(R"({"op":"disconnected",)" + kPeripheral + R"(,"error":"out of range"})");
    EXPECT_THAT(recorder_.take(), ElementsAre("connected", "disconnected, error out of range"));
    EXPECT_EQ(printer->maximumWriteValueLengthWithoutResponse(), 20u) << "the last connection's length stays";
}

TEST_F(VirtualRadioCentralTest, AFailedConnectionIsReportedAndACancelledOneIsForgottenSilently) {
    const PeripheralPtr printer = discoverPrinter();
    central_->connect(printer);
    radioSays(R"({"op":"connectFailed",)" + kPeripheral + R"(,"error":"busy"})");
    EXPECT_THAT(recorder_.take(), ElementsAre("failed to connect, error busy"));
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    // Empties the first connect line, so that the list checked below starts with the second
    // attempt.
    radio_.takeLines();

    central_->connect(printer);
    // The connection was still pending, so the peripheral goes straight to disconnected.
    // Cancelling an open connection, by contrast, passes through disconnecting until the radio
    // confirms it.
    EXPECT_THAT(callAndListen([&] { central_->cancelPeripheralConnection(printer); }),
                ElementsAre(R"({"op":"connect",)" + kPeripheral + "}", R"({"op":"cancel",)" + kPeripheral + "}"));
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    radioSays(R"({"op":"connected",)" + kPeripheral + R"(,"mtu":185})");
    EXPECT_THAT(recorder_.take(), IsEmpty()) << "a connection that was cancelled is not reported";
}

TEST_F(VirtualRadioCentralTest, DiscoversTheAskedServicesAndExchangesValues) {
    const PeripheralPtr printer = connectPrinter();
    EXPECT_THAT(callAndListen([&] {
                    // The request carries no filter; the central applies it to the answer. Three
                    // services come back below, and the one starting with 0000E0FF, which was not
                    // asked for, is left out of the report.
                    printer->discoverServices(std::vector{kPrintServiceUuid, BluetoothUuid::fromShort(0x180A)});
                }),
                ElementsAre(R"({"op":"discover",)" + kPeripheral + "}"));
    radioSays(R"({"op":"services",)" + kPeripheral +
              R"(,"services":[{"uuid":"0000E0FF-3C17-D293-8E48-14FE2E4DA212","characteristics":[]},)"
              R"({"uuid":")" + kPrintService + R"(","characteristics":[{"uuid":")" + kWrite +
              R"(","properties":12},{"uuid":")" + kNotify + R"(","properties":16}]},)"
              R"({"uuid":"180A","characteristics":[{"uuid":"2A24","properties":2}]}],"error":null})");
    EXPECT_THAT(recorder_.take(), ElementsAre("services [" + kPrintService + " 180A], no error"));

    const ServicePtr print = printer->services().front();
    // The services reply already brought the characteristics, so nothing is sent to the radio, yet
    // the delegate still gets its report.
    EXPECT_THAT(callAndListen([&] { printer->discoverCharacteristics(std::nullopt, print); }), IsEmpty());
    EXPECT_THAT(recorder_.take(), ElementsAre("characteristics of " + kPrintService + " [" + kWrite + " " + kNotify +
                                              "], no error"));
    const CharacteristicPtr write = print->characteristics().at(0);
    const CharacteristicPtr notify = print->characteristics().at(1);
    // The properties are the GATT bits: 16 is 0x10, notify, and the 12 of the other characteristic
    // is 0x08 + 0x04, write with and without response.
    EXPECT_EQ(notify->properties(), CharacteristicProperty::notify);
    EXPECT_EQ(notify->service(), print);

    EXPECT_THAT(callAndListen([&] { printer->setNotifyValue(true, notify); }),
                ElementsAre(R"({"op":"setNotify",)" + attribute(kPrintService, kNotify) + R"(,"enabled":true})"));
    radioSays(R"({"op":"notifyState",)" + attribute(kPrintService, kNotify) + R"(,"notifying":true,"error":null})");
    EXPECT_TRUE(notify->isNotifying());

    EXPECT_THAT(callAndListen([&] { printer->writeValue({0x41, 0x62, 0x00, 0x07, 0x00, 0x00, 0x55}, write,
                                                        WriteType::withoutResponse); }),
                ElementsAre(R"({"op":"write",)" + attribute(kPrintService, kWrite) +
                            R"(,"data":"41620007000055","withResponse":false})"));
    radioSays(R"({"op":"value",)" + attribute(kPrintService, kNotify) + R"(,"data":"6142000800000042","error":null})");
    // The radio answers this write with an error, and that becomes the one "written" report
    // expected below; the write without response before it adds none.
    printer->writeValue({0x01}, write, WriteType::withResponse);
    radioSays(R"({"op":"written",)" + attribute(kPrintService, kWrite) + R"(,"error":"not permitted"})");
    EXPECT_THAT(recorder_.take(), ElementsAre("notifying " + kNotify + " on, no error",
                                              "value " + kNotify + " 6142000800000042, no error",
                                              "written " + kWrite + ", error not permitted"));
}

TEST_F(VirtualRadioCentralTest, ReadsDeviceInformationAndTakesNameChanges) {
    const PeripheralPtr printer = connectPrinter();
    printer->discoverServices(std::nullopt);
    // This reply has no "error" field at all, and that counts as no error, just like the null in
    // other replies.
    radioSays(R"({"op":"services",)" + kPeripheral +
              R"(,"services":[{"uuid":"180A","characteristics":[{"uuid":"2A29","properties":2},{"uuid":"2A24","properties":2}]}]})");
    // The filter leaves 2A24 alone in the service, so the front() below is the model
    // characteristic although the reply listed 2A29 first.
    printer->discoverCharacteristics(std::vector{BluetoothUuid::fromShort(0x2A24)}, printer->services().front());
    scheduler_.runDue();
    // Drops the discover line, so that the next check sees the read request alone.
    radio_.takeLines();
    const CharacteristicPtr model = printer->services().front()->characteristics().front();
    EXPECT_THAT(callAndListen([&] { printer->readValue(model); }),
                ElementsAre(R"({"op":"read",)" + attribute("180A", "2A24") + "}"));
    radioSays(R"({"op":"value",)" + attribute("180A", "2A24") + R"(,"data":"515A373331","error":null})");
    radioSays(R"({"op":"name",)" + kPeripheral + R"(,"name":"renamed"})");
    EXPECT_THAT(recorder_.take(), ElementsAre("services [180A], no error", "characteristics of 180A [2A24], no error",
                                              "value 2A24 515A373331, no error", "name renamed"));
    EXPECT_EQ(printer->name(), "renamed");
}

TEST_F(VirtualRadioCentralTest, LeavingPoweredOnEndsScansAndConnectionsWithoutFurtherCallbacks) {
    const PeripheralPtr printer = connectPrinter();
    central_->scanForPeripherals(std::nullopt);
    radioSays(R"({"op":"state","state":"resetting"})");
    // The state report is the only callback: the open connection and the running scan end without
    // reports of their own, and the peripheral loses its services.
    EXPECT_THAT(recorder_.take(), ElementsAre("state resetting"));
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    EXPECT_FALSE(central_->isScanning());
    EXPECT_THAT(printer->services(), IsEmpty());
}

TEST_F(VirtualRadioCentralTest, DropsMalformedLinesWithALogLineAndGoesOn) {
    radioLog().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepRadioLog);
    radioSays("this is not JSON");
    // An extra key does no harm: the state is taken and no line is logged, so three inputs give
    // two log lines.
    radioSays(R"({"op":"state","state":"poweredOn","since":"now"})");
    radioSays(R"({"op":"fly"})");
    // Put back before the checks, because a failing ASSERT returns from the test at once.
    qInstallMessageHandler(previous);
    EXPECT_THAT(recorder_.take(), ElementsAre("state poweredOn"));
    ASSERT_EQ(radioLog().size(), 2u);
    EXPECT_THAT(radioLog()[0], testing::HasSubstr("not a JSON object"));
    EXPECT_THAT(radioLog()[1], testing::HasSubstr("unknown op \"fly\""));
}

TEST_F(VirtualRadioCentralTest, AnOverLongLineClosesTheConnectionAndTheCentralComesBackASecondLater) {
    const PeripheralPtr printer = connectPrinter();
    // One byte more than a line may have and no line end, so the buffer can't wait for the rest.
    // The central closes the connection itself.
    radio_.sendRaw(QByteArray(RadioLineBuffer::kMaximumLineLength + 1, 'x'));
    scheduler_.runDue();
    EXPECT_THAT(recorder_.take(), ElementsAre("state unknown"));
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    EXPECT_FALSE(radio_.hasClient());

    // The retry comes exactly 1000 ms after the loss: at 999 ms the radio has still counted just
    // the first connection.
    scheduler_.advance(999ms);
    EXPECT_EQ(radio_.connectionCount(), 1u);
    scheduler_.advance(1ms);
    EXPECT_EQ(radio_.connectionCount(), 2u);
    // A new connection begins with the state unknown again, so the radio has to tell it before it
    // is reported.
    radioSays(R"({"op":"state","state":"poweredOn"})");
    EXPECT_THAT(recorder_.take(), ElementsAre("state poweredOn"));
    EXPECT_EQ(printer->state(), PeripheralState::disconnected) << "connections do not come back by themselves";
}

TEST_F(VirtualRadioCentralTest, ALostRadioLeavesTheStateUnknownWithoutDisconnectionReports) {
    const PeripheralPtr printer = connectPrinter();
    radio_.dropClient();
    scheduler_.runDue();
    EXPECT_THAT(recorder_.take(), ElementsAre("state unknown"));
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    // With nobody listening, the attempts of the next five seconds fail and the radio's count
    // stays at 1. They must go on, though, for the central to find the radio once it listens
    // again.
    radio_.close();
    scheduler_.advance(5s);
    EXPECT_EQ(radio_.connectionCount(), 1u);
    ASSERT_TRUE(radio_.listen());
    scheduler_.advance(1s);
    EXPECT_EQ(radio_.connectionCount(), 2u);
}

TEST_F(VirtualRadioCentralTest, WithoutARadioTheCentralTriesEverySecondAndStaysUnknown) {
    // The central from SetUp goes first, so that closing the radio causes no "state unknown"
    // report and the recorder stays empty.
    central_.reset();
    radio_.close();
    start();
    scheduler_.advance(3500ms);
    EXPECT_EQ(central_->state(), CentralState::unknown);
    EXPECT_THAT(recorder_.take(), IsEmpty());
    ASSERT_TRUE(radio_.listen());
    // Attempts fall on whole seconds after start(): those at 0, 1, 2 and 3 s failed, and the next
    // is due at 4 s. This step reaches 3999 ms, where the count is still the 1 from SetUp; the
    // last millisecond brings the second connection.
    scheduler_.advance(499ms);
    EXPECT_EQ(radio_.connectionCount(), 1u);
    scheduler_.advance(1ms);
    EXPECT_EQ(radio_.connectionCount(), 2u);
}

} // namespace
} // namespace peliko::radio
