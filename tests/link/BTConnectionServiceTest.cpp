/*
 * Drives the connection service against a simulated radio and compares its reports as exact text,
 * stamps included. A test adds printers, calls start(), scans and connects, and then moves the
 * virtual clock by hand. Scanning takes no virtual time, while connect() uses up the second that
 * passes before a connection is made, so a first link comes at 1000 ms. Reading the reports
 * empties them, so a later check sees what came after the one before. Beside the reports, the
 * tests look at the service's fields, the peripherals' states and the remembered printer.
 */
#include "core/Log.h"
#include "link/Service/GattIdentifiers.h"
#include "tests/link/CentralFixture.h"
#include "tests/support/TestNames.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using simulator::PrinterRadioSettings;
using simulator::ServiceGeneration;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// Expected when the printer itself drops the link; the reason given to the simulated server does
// not appear in the report.
const std::string kPrinterOff = "(1003, F3, DE005)";
// One text for several ends of a link: a disconnection asked for by this side, Bluetooth switched
// off, and a link closed because its write length is too short.
const std::string kLost = "(1003, F3, E0001)";
const std::string kBluetoothOff = "(1003, F3, DE004)";
// Shared by an attempt that timed out, a connect refused with Bluetooth off and a write length
// that is too short.
const std::string kFailToConnect = "(1010, F3, E0001)";

class BTConnectionServiceTest : public test::CentralFixture {
protected:
    // The reports and calls of these kinds, in order, and the rest dropped.
    std::vector<std::string> take(std::initializer_list<std::string_view> kinds) {
        // Takes everything out of the service, so reports of other kinds are lost to later checks
        // in the same test.
        std::vector<std::string> kept;
        for (const std::string& line : service_.take()) {
            // Skips the stamp: of "1000 ms didConnect X" the part from didConnect on is compared.
            const std::string_view what = std::string_view(line).substr(line.find(" ms ") + 4);
            // A kind matches as a prefix, so "stop" takes in stopCheckAudioMorvi and
            // stopRy83Polling, while "didConnect" does not take in didDisconnectDevice.
            if (std::any_of(kinds.begin(), kinds.end(), [&](std::string_view kind) { return what.starts_with(kind); })) {
                kept.push_back(line);
            }
        }
        return kept;
    }
};

TEST_F(BTConnectionServiceTest, AScanAskedForWhileBluetoothIsOffStartsWhenItComesOn) {
    addPrinter();
    server_.setAdapterState(CentralState::poweredOff);
    start();
    EXPECT_THAT(service_.take(), ElementsAre("0 ms didChangeBluetoothState POWER_OFF " + kBluetoothOff));
    // Asking for a scan now repeats the power-off report in place of a didStart, yet the request
    // is remembered, as the end of the test shows.
    central_->startRunning();
    EXPECT_THAT(service_.take(), ElementsAre("0 ms didChangeBluetoothState POWER_OFF " + kBluetoothOff));

    // A scan begun while Bluetooth is still off would show up in the next check with a stamp below
    // 5000.
    scheduler_.advance(5s);
    server_.setAdapterState(CentralState::poweredOn);
    scheduler_.runDue();
    EXPECT_THAT(service_.take(), ElementsAre("5000 ms didStart true", "5000 ms didStart true",
                                             "5000 ms didFound PELIKO-P-A3-0001, devices: PELIKO-P-A3-0001"));
    EXPECT_TRUE(central_->centralManager().isScanning());
}

TEST_F(BTConnectionServiceTest, AScanWhileBluetoothIsNeitherOnNorOffWaitsForIt) {
    addPrinter();
    // Neither on nor off, so no didChangeBluetoothState is expected. Two failed starts are
    // reported instead, the first with code 1003 and the second with 1010.
    server_.setAdapterState(CentralState::unauthorized);
    start();
    central_->startRunning();
    EXPECT_THAT(service_.take(), ElementsAre("0 ms didStart false (1003, F3, E0001)", "0 ms didStart false " + kFailToConnect));
}

TEST_F(BTConnectionServiceTest, APeripheralSeenAgainMovesToTheEndAndKeepsItsLastAdvertisedName) {
    addPrinter();
    PrinterRadioSettings nameless;
    nameless.advertisesName = false;
    addPrinter(nameless);
    // One advertisement per printer and second, so each advance(1s) below brings one sighting of
    // each.
    server_.setAdvertisingInterval(1s);
    start();
    central_->startRunning();
    scheduler_.runDue();
    EXPECT_THAT(take({"didFound", "didUpdate"}),
                ElementsAre("0 ms didFound PELIKO-P-A3-0001, devices: PELIKO-P-A3-0001",
                            "0 ms didFound PELIKO-P-A3-0002, devices: PELIKO-P-A3-0001 PELIKO-P-A3-0002"))
        << "without a local name a peripheral goes by its own";

    // The new name is advertised at 1000 ms. Seeing printer 1 turns the list 1, 2 into 2, 1, and
    // seeing printer 2 right after turns it back, so after a full round the old order stands
    // again.
    printers_[0]->radioSettings().name = "PELIKO-P-A3-RENAMED";
    scheduler_.advance(1s);
    printers_[0]->radioSettings().name = "PELIKO-P-A3-OWN";
    // The peripheral's own name is now OWN, but it is no longer advertised. The list must go on
    // with RENAMED: a name once advertised outranks the own one.
    printers_[0]->radioSettings().advertisesName = false;
    scheduler_.advance(1s);
    EXPECT_THAT(take({"didFound", "didUpdate"}),
                ElementsAre("1000 ms didUpdate PELIKO-P-A3-RENAMED, devices: PELIKO-P-A3-0002 PELIKO-P-A3-RENAMED",
                            "1000 ms didUpdate PELIKO-P-A3-0002, devices: PELIKO-P-A3-RENAMED PELIKO-P-A3-0002",
                            "2000 ms didUpdate PELIKO-P-A3-RENAMED, devices: PELIKO-P-A3-0002 PELIKO-P-A3-RENAMED",
                            "2000 ms didUpdate PELIKO-P-A3-0002, devices: PELIKO-P-A3-RENAMED PELIKO-P-A3-0002"));
    EXPECT_EQ(central_->devices.size(), 2u);
    EXPECT_EQ(central_->devices[1]->name(), "PELIKO-P-A3-0002");
}

TEST_F(BTConnectionServiceTest, ConnectingWhileAnotherPrinterIsConnectedForgetsItAndConnectsASecondLater) {
    addPrinter();
    addPrinter();
    start();
    const auto found = scan();
    connect(found[0]);
    EXPECT_EQ(connectedDeviceDefault(), found[0]->identifier().toString());
    service_.take();

    central_->connectDevice(found[1], true);
    scheduler_.runDue();
    // Checked before the second link exists, since that link writes its own identifier to the same
    // default.
    EXPECT_EQ(connectedDeviceDefault(), "") << "the remembered printer is forgotten";
    EXPECT_THAT(take({"didDisconnectDevice", "didConnect"}),
                ElementsAre("1000 ms didDisconnectDevice PELIKO-P-A3-0001 " + kLost));
    // 999 ms and then one more pin the delay to a full second: nothing at 1999 ms, connected at
    // 2000 ms.
    scheduler_.advance(999ms);
    EXPECT_THAT(take({"didConnect"}), IsEmpty());
    scheduler_.advance(1ms);
    EXPECT_THAT(take({"didConnect"}), ElementsAre("2000 ms didConnect PELIKO-P-A3-0002"));
    EXPECT_EQ(connectedDeviceDefault(), found[1]->identifier().toString());
    EXPECT_EQ(central_->connectedDevice, found[1]);
}

TEST_F(BTConnectionServiceTest, ASecondConnectWhileOneIsPendingCancelsThePendingOne) {
    addPrinter().setAnswersConnections(false);
    addPrinter();
    start();
    const auto found = scan();
    central_->connectDevice(found[0], true);
    // connectDevice() waits a second before it asks the radio, so only now is the peripheral
    // connecting.
    scheduler_.advance(1s);
    EXPECT_EQ(found[0]->state(), PeripheralState::connecting);

    central_->connectDevice(found[1], true);
    scheduler_.runDue();
    EXPECT_EQ(found[0]->state(), PeripheralState::disconnected);
    scheduler_.advance(1s);
    EXPECT_EQ(found[1]->state(), PeripheralState::connected);
    // Goes past both deadlines: the first attempt's timer, begun at 1000 ms, would run out at
    // 16000 ms and the second's at 17000 ms. Either one left running would add a didFailToConnect.
    scheduler_.advance(20s);
    EXPECT_THAT(take({"didConnect", "didFailToConnect"}), ElementsAre("2000 ms didConnect PELIKO-P-A3-0002"))
        << "the connection came within 15 s, so its timer never ran out";
}

TEST_F(BTConnectionServiceTest, AManualConnectThatGetsNoAnswerFailsAfterFifteenSeconds) {
    addPrinter().setAnswersConnections(false);
    start();
    const auto printer = scan().front();
    central_->connectDevice(printer, true);
    // One second before the attempt and fifteen for the answer: at 15999 ms nothing may be
    // reported, at 16000 ms the failure.
    scheduler_.advance(1s + 14999ms);
    EXPECT_THAT(take({"didFailToConnect"}), IsEmpty());
    EXPECT_FALSE(central_->isFailedToConnect);
    scheduler_.advance(1ms);
    // restoreSession is in the filter so that a restoration after a manual attempt would fail the
    // match.
    EXPECT_THAT(take({"didFailToConnect", "restoreSession"}),
                ElementsAre("16000 ms didFailToConnect PELIKO-P-A3-0001 " + kFailToConnect));
    EXPECT_TRUE(central_->isFailedToConnect);
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
}

TEST_F(BTConnectionServiceTest, AnAutomaticConnectThatGetsNoAnswerRestoresTheSessionSilently) {
    addPrinter().setAnswersConnections(false);
    start();
    const auto printer = scan().front();
    // With a restoration wanted, the automatic attempt ends in restoreSession at the same 16000
    // ms, and neither a didFailToConnect nor the isFailedToConnect flag tells of the failure.
    service_.restoreWanted = true;
    central_->connectDevice(printer, false);
    scheduler_.advance(16s);
    EXPECT_THAT(take({"didFailToConnect", "restoreSession"}), ElementsAre("16000 ms restoreSession"));
    EXPECT_FALSE(central_->isFailedToConnect);
}

TEST_F(BTConnectionServiceTest, ConnectRefusesWhileBluetoothIsOffAndAPeripheralThatIsBusy) {
    addPrinter().setAnswersConnections(false);
    start();
    const auto printer = scan().front();
    // Goes past the service straight to the radio's manager: the peripheral is busy though
    // connectDevice() has begun no attempt, so the refusal comes from the peripheral's state.
    central_->centralManager().connect(printer);
    scheduler_.runDue();
    try {
        central_->connectDevice(printer, true);
        // Reached only if nothing is thrown; without it a connect that goes through would pass
        // unnoticed.
        ADD_FAILURE() << "a busy peripheral was connected";
    } catch (const PelikoError& error) {
        EXPECT_EQ(test::errorText(error), "(1100, 83, E0001)");
    }
    server_.setAdapterState(CentralState::poweredOff);
    scheduler_.runDue();
    try {
        central_->connectDevice(printer, true);
        ADD_FAILURE() << "connected with Bluetooth off";
    } catch (const PelikoError& error) {
        EXPECT_EQ(test::errorText(error), kFailToConnect);
    }
}

// One row per generation: what the simulated printer offers, the pair of characteristics the
// service must choose, and the name used for the test and its messages.
struct GenerationCase {
    ServiceGeneration generation;
    BluetoothUuid write;
    BluetoothUuid notify;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const GenerationCase& c, std::ostream* out) { *out << c.name << " generation"; }

class BTConnectionServiceDiscovery : public BTConnectionServiceTest,
                                     public testing::WithParamInterface<GenerationCase> {};

TEST_P(BTConnectionServiceDiscovery, FindsThePrintersCharacteristicsAndReadsItsDeviceInformation) {
    PrinterRadioSettings radio;
    radio.generation = GetParam().generation;
    addPrinter(radio);
    start();
    connect(scan().front());
    // Fatal, because the lines below dereference both pointers.
    ASSERT_TRUE(central_->writeCharacteristic && central_->notifyCharacteristic);
    EXPECT_EQ(central_->writeCharacteristic->uuid(), GetParam().write);
    EXPECT_EQ(central_->notifyCharacteristic->uuid(), GetParam().notify);
    EXPECT_TRUE(central_->notifyCharacteristic->isNotifying());
    EXPECT_TRUE(central_->isConnectionEstablished && central_->isDeviceReady);
    EXPECT_EQ(central_->info->deviceInfo->manufactureName, "VORTALUX");
    EXPECT_EQ(central_->info->deviceInfo->modelNumber, "QZ731");
    EXPECT_EQ(central_->info->deviceInfo->firmwareRevision, "0104");
    for (const ServicePtr& service : central_->connectedDevice->services()) {
        if (service->uuid() == gatt::MORVI_PRINT_SERVICE) {
            // With both generations present this service is listed but its characteristics stay
            // undiscovered; in another row that lists it they must be there. A printer without it
            // skips the check.
            EXPECT_EQ(service->characteristics().empty(), GetParam().generation == ServiceGeneration::both)
                << "beside the second generation and Device Information, nothing else is looked into";
        }
    }
}

// The third row expects the second's characteristics: a printer that offers both generations is
// driven by the second.
INSTANTIATE_TEST_SUITE_P(
    Generations, BTConnectionServiceDiscovery,
    testing::Values(GenerationCase{ServiceGeneration::first, gatt::OPTX, gatt::OPRX, "first"},
                    GenerationCase{ServiceGeneration::second, gatt::OPTX_FF, gatt::OPRX_FF, "second"},
                    GenerationCase{ServiceGeneration::both, gatt::OPTX_FF, gatt::OPRX_FF, "both"}),
    [](const auto& info) { return test::testName(info.param.name); });

TEST_F(BTConnectionServiceTest, ANotifyCharacteristicWithoutTheNotifyBitNeverEstablishesTheLink) {
    PrinterRadioSettings radio;
    // Leaves a characteristic that can be read but not subscribed to; it is still discovered and
    // kept.
    radio.notifyProperties = CharacteristicProperty::read;
    addPrinter(radio);
    start();
    connect(scan().front());
    ASSERT_TRUE(central_->notifyCharacteristic);
    EXPECT_EQ(central_->notifyCharacteristic->uuid(), gatt::OPRX_FF);
    EXPECT_FALSE(central_->notifyCharacteristic->isNotifying());
    EXPECT_FALSE(central_->isConnectionEstablished);
    EXPECT_FALSE(central_->isDeviceReady);
    // The data service is made only once notifications are on, so here it stays null and no
    // information is asked for.
    EXPECT_EQ(central_->dataService, nullptr);
    EXPECT_THAT(take({"getBasicInfo"}), IsEmpty());
}

TEST_F(BTConnectionServiceTest, EstablishingTheLinkRestartsTheRunningTaskAndFetchesTheInformation) {
    addPrinter();
    start();
    const auto printer = scan().front();
    const auto waiting = std::make_shared<test::StandInTask>(*central_, service_, std::vector<Bytes>{}, false);
    service_.runningTask = waiting;
    connect(printer);
    EXPECT_THAT(take({"didConnect", "getBasicInfo"}),
                ElementsAre("1000 ms didConnect PELIKO-P-A3-0001", "1000 ms getBasicInfo"));
    const auto information = std::dynamic_pointer_cast<test::StandInTask>(service_.runningTask);
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(information->replies.size(), 2u) << "the versions, then the printer's state";
    EXPECT_EQ(central_->recentlyConnectedDevice(), printer);
    central_->stopScanning();
    scheduler_.runDue();
    EXPECT_EQ(printer->state(), PeripheralState::connected) << "stopping the scan keeps the connection";
}

TEST_F(BTConnectionServiceTest, TellsAManualDisconnectionFromAnUnexpectedLoss) {
    addPrinter();
    start();
    const auto printer = scan().front();
    connect(printer);
    // The flag is set by hand beside the call and taken back before the second half, where the
    // loss has to count as unexpected.
    central_->isManualDisConnect = true;
    central_->disconnectDevice(printer, true);
    scheduler_.runDue();
    EXPECT_THAT(take({"didDisconnectDevice", "stop"}),
                ElementsAre("1000 ms stopCheckAudioMorvi", "1000 ms stopRy83Polling",
                            "1000 ms didDisconnectDevice PELIKO-P-A3-0001 " + kLost));
    EXPECT_EQ(connectedDeviceDefault(), "");
    // After a disconnection that was asked for, the peripheral stays in the list and can be
    // connected again below.
    EXPECT_EQ(central_->devices.size(), 1u);
    EXPECT_EQ(central_->info, nullptr);
    EXPECT_EQ(central_->connectedDevice, nullptr);

    central_->isManualDisConnect = false;
    connect(printer);
    server_.drop(*printers_[0], "the printer was switched off");
    scheduler_.runDue();
    EXPECT_THAT(take({"didDisconnectDevice"}), ElementsAre("2000 ms didDisconnectDevice PELIKO-P-A3-0001 " + kPrinterOff));
    EXPECT_THAT(central_->devices, IsEmpty()) << "a peripheral lost with an error leaves the list";
}

TEST_F(BTConnectionServiceTest, BluetoothSwitchedOffWhileConnectedReportsTheLossFirst) {
    addPrinter();
    start();
    connect(scan().front());
    server_.setAdapterState(CentralState::poweredOff);
    scheduler_.runDue();
    // Both carry the same millisecond, so their order is what counts: a listener learns of the
    // lost printer before it hears that Bluetooth is off.
    EXPECT_THAT(take({"didDisconnectDevice", "didChangeBluetoothState"}),
                ElementsAre("1000 ms didDisconnectDevice PELIKO-P-A3-0001 " + kLost,
                            "1000 ms didChangeBluetoothState POWER_OFF " + kBluetoothOff));
    EXPECT_FALSE(central_->dataService->isAwaitingAnswer());
    EXPECT_EQ(central_->connectedDevice, nullptr);
}

TEST_F(BTConnectionServiceTest, BluetoothBackOnDuringAPrintRestoresTheSession) {
    addPrinter();
    start();
    connect(scan().front());
    // The print in progress calls for the restoration here; restoreWanted is not touched. The
    // start is reported first, then the session is restored.
    central_->appState = AppState::Stage::PRINTING;
    server_.setAdapterState(CentralState::poweredOff);
    scheduler_.runDue();
    server_.setAdapterState(CentralState::poweredOn);
    scheduler_.runDue();
    EXPECT_THAT(take({"restoreSession", "didStart"}), ElementsAre("1000 ms didStart true", "1000 ms restoreSession"));
}

TEST_F(BTConnectionServiceTest, HalfASecondAfterADisconnectionTheTaskIsGoneAndTheSessionRestored) {
    addPrinter();
    start();
    connect(scan().front());
    service_.restoreWanted = true;
    server_.drop(*printers_[0], "gone");
    // The loss is at 1000 ms. The task made at 1200 ms falls within the half second, and 200 + 299
    // + 1 ms leads to 1500 ms, when it is cleared too.
    scheduler_.advance(200ms);
    service_.run({});
    scheduler_.advance(299ms);
    EXPECT_THAT(take({"clearTask", "restoreSession"}), IsEmpty());
    scheduler_.advance(1ms);
    EXPECT_THAT(take({"clearTask", "restoreSession"}), ElementsAre("1500 ms clearTask", "1500 ms restoreSession"));
    EXPECT_EQ(service_.runningTask, nullptr) << "even the task made in between";
}

TEST_F(BTConnectionServiceTest, TheWriteLengthIsTheConnectionsAndOneTooShortIsRefused) {
    addPrinter();
    PrinterRadioSettings narrow;
    narrow.mtu = 14;
    addPrinter(narrow);
    start();
    const auto found = scan();
    // The value before a first connection; a link then replaces it with its own length.
    EXPECT_EQ(central_->mtu, 32u);
    connect(found[0]);
    EXPECT_EQ(central_->mtu, 182u);
    central_->disconnectDevice(found[0], true);
    scheduler_.runDue();
    EXPECT_EQ(central_->mtu, 182u) << "the last connection's length stays";
    service_.take();

    connect(found[1]);
    // didConnect is in the filter to show that it is missing: the attempt fails and the link is
    // closed at the same moment.
    EXPECT_THAT(take({"didConnect", "didFailToConnect", "didDisconnectDevice"}),
                ElementsAre("2000 ms didFailToConnect PELIKO-P-A3-0002 " + kFailToConnect,
                            "2000 ms didDisconnectDevice PELIKO-P-A3-0002 " + kLost));
    // The refused length is not taken over; the value is still that of the first printer.
    EXPECT_EQ(central_->mtu, 182u);
    EXPECT_EQ(central_->connectedDevice, nullptr);
    EXPECT_EQ(found[1]->state(), PeripheralState::disconnected);
}

TEST_F(BTConnectionServiceTest, ThePeripheralsOwnMembersComeFromTheCentral) {
    addPrinter();
    start();
    const auto printer = scan().front();
    // The text names the action on offer and not the state: a disconnected peripheral reads
    // Connect, a connected one Disconnect.
    EXPECT_EQ(BTConnectionService::currentState(*printer), "Connect");
    EXPECT_EQ(central_->infoOf(*printer), nullptr);
    connect(printer);
    EXPECT_EQ(BTConnectionService::currentState(*printer), "Disconnect");
    EXPECT_TRUE(BTConnectionService::isConnected(*printer));
    EXPECT_EQ(central_->infoOf(*printer), nullptr) << "not before the information fetch has ended";
    central_->isSupportInfoFetched = true;
    EXPECT_EQ(central_->infoOf(*printer), central_->info);
    EXPECT_EQ(central_->printerInfoOf(*printer), central_->printerInfo);
    EXPECT_EQ(central_->deviceName(*printer), "PELIKO-P-A3-0001");
}

TEST_F(BTConnectionServiceTest, WritesItsCommunicationLogWithTheRadiosTextsEscaped) {
    QTemporaryDir documents;
    // The log's clock and folder are shared by the whole process, so the former ones are kept for
    // the guard below. The new clock stands still between writing and reading.
    Log::Environment previous = Log::setEnvironment(
        {[] { return QDateTime(QDate(2026, 12, 15), QTime(13, 5, 9)); }, [&documents] { return documents.path(); }});
    Log::isFileLogEnabled = true;
    // Runs after a failed ASSERT too. Being declared after the folder, it runs before the folder
    // is deleted, so the log never keeps a lambda that refers to a folder already gone.
    const auto restore = qScopeGuard([&previous] {
        Log::isFileLogEnabled = false;
        Log::setEnvironment(std::move(previous));
    });
    addPrinter().radioSettings().name = "PELIKO-P-A3-<i>";
    start();
    const auto printer = scan().front();
    // Swallows what connecting prints; the text is thrown away, and the log file alone is
    // examined.
    testing::internal::CaptureStdout();
    connect(printer);
    testing::internal::GetCapturedStdout();
    Log::isFileLogEnabled = false;

    QFile file(Log::logFolder() + QLatin1Char('/') + Log::logFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string log = file.readAll().toStdString();
    const std::string id = printer->identifier().toString();
    // Fragments, not whole lines: the addDevice entry is checked up to the identifier and again
    // from the name on, and the text between them is left open.
    for (const std::string& line : std::vector<std::string>{
             "BC: startRunning", "BC: addDevice device:&lt;BluetoothPeripheral identifier = " + id,
          "name = PELIKO-P-A3-&lt;i&gt;, state = disconnected&gt;, advertisementData:{LocalName = PELIKO-P-A3-&lt;i&gt;;",
          "BC: connectDevice device:" + id + ", isManual:true", "BC: startTimer device:" + id + " isManual:true",
          "BC: centralManager didConnect peripheral:" + id, "BC: stopScanning", "MTU size = 182",
          "BC: peripheral peripheral:" + id + " didUpdateNotificationStateFor characteristic isNotifying:true"}) {
        EXPECT_THAT(log, HasSubstr(line));
    }
    // One escaped occurrence would satisfy the fragments above; this catches a place that writes
    // the name raw.
    EXPECT_THAT(log, Not(HasSubstr("<i>")));
}

} // namespace
} // namespace peliko
