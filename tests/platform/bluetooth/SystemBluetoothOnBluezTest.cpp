#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/bluetooth/system/QtBluetoothCentral.h"
#include "protocol/Bytes.h"
#include "protocol/Request.h"
#include "protocol/SID.h"
#include "tests/platform/bluetooth/BluetoothRecorder.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestNames.h"
#include "tests/support/bluez/MockBluez.h"
#include "tests/tools/simulated_printer/RequestFrames.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace peliko {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

constexpr const char* kFirstPrintService = "0000E0FF-3C17-D293-8E48-14FE2E4DA212";
constexpr const char* kSecondPrintService = "70954782-2D83-473D-9E5F-81E1D02D5273";
constexpr const char* kHeartRateService = "180D";
constexpr const char* kPrinterAddress = "C0:FF:EE:00:00:01";
// The address the radio bridge gives the simulated printer: the last six
// bytes of its identifier.
constexpr const char* kBridgedAddress = "7E:8F:90:A1:B2:C3";
constexpr const char* kBridgedDevice = "/org/bluez/hci0/dev_7E_8F_90_A1_B2_C3";

// The system backend as the application makes it, on this test's own bus
// with the mock BlueZ (with-mock-bluez), its callbacks recorded as lines.
class SystemBluetoothOnBluez : public testing::Test {
protected:
    void SetUp() override { qunsetenv("PELIKO_VIRTUAL_RADIO"); }

    void TearDown() override {
        if (central_) {
            central_->setDelegate(nullptr);
        }
    }

    void makeCentral() {
        central_ = makeBluetoothCentral();
        ASSERT_NE(dynamic_cast<system::QtBluetoothCentral*>(central_.get()), nullptr);
        central_->setDelegate(&recorder_);
    }

    // Waits for the next callback line.
    std::string next() {
        const bool arrived = test::waitUntil([&] {
            for (std::string& line : recorder_.take()) {
                lines_.push_back(std::move(line));
            }
            return lines_.size() > read_;
        });
        return arrived ? lines_[read_++] : std::string("(nothing within the deadline)");
    }

    // Waits for the next callback line that is not a peripheral heard again.
    std::string nextReport() {
        std::string line = next();
        while (line.starts_with("discovered")) {
            line = next();
        }
        return line;
    }

    // Waits for a callback line that starts with `prefix`, skipping others.
    std::string nextStartingWith(std::string_view prefix) {
        for (std::string line = next(); line.find("(nothing") != 0; line = next()) {
            if (line.starts_with(prefix)) {
                return line;
            }
        }
        return "(no line starting with " + std::string(prefix) + ")";
    }

    // The central on, a scan of every peripheral, and the first one heard
    // (none when nothing is heard).
    PeripheralPtr discoverOne() {
        makeCentral();
        EXPECT_EQ(next(), "state poweredOn");
        central_->scanForPeripherals(std::nullopt);
        EXPECT_THAT(nextStartingWith("discovered"), testing::StartsWith("discovered"));
        central_->stopScan();
        const PeripheralPtr peripheral = recorder_.lastPeripheral();
        if (peripheral) {
            peripheral->setDelegate(&recorder_);
        }
        return peripheral;
    }

    // Resolves the peripheral's table and finds one characteristic in it.
    CharacteristicPtr characteristicOf(const PeripheralPtr& peripheral, const std::string& uuid) {
        peripheral->discoverServices(std::nullopt);
        nextStartingWith("services");
        for (const ServicePtr& service : peripheral->services()) {
            peripheral->discoverCharacteristics(std::nullopt, service);
            nextStartingWith("characteristics");
        }
        for (const ServicePtr& service : peripheral->services()) {
            if (const auto found = service->characteristic(*BluetoothUuid::parse(uuid))) {
                return found;
            }
        }
        return nullptr;
    }

    test::MockBluez mock_;
    test::BluetoothRecorder recorder_;
    std::vector<std::string> lines_;
    std::size_t read_ = 0;
    std::unique_ptr<BluetoothCentral> central_;
};

// The simulated printer on a virtual radio in this process, put in range of
// the mock adapter through the radio bridge.
class BridgedPrinter {
public:
    BridgedPrinter(test::MockBluez& mock, simulator::PrinterRadioSettings radio)
        : printer_(std::move(radio), {}, Scheduler::shared()) {
        server_.addPeripheral(printer_);
        const QString socket = folder_.filePath(QStringLiteral("radio"));
        EXPECT_TRUE(server_.listen(socket));
        mock.bridgeRadio(socket);
    }

    simulator::SimulatedPrinter& printer() { return printer_; }
    simulator::RadioServer& server() { return server_; }

private:
    QTemporaryDir folder_;
    simulator::SimulatedPrinter printer_;
    simulator::RadioServer server_{Scheduler::shared()};
};

struct PowerCase {
    std::string description;
    bool poweredAtStart;
    bool switchedOnLater;
    std::vector<std::string> reports;
};

void PrintTo(const PowerCase& row, std::ostream* out) { *out << row.description; }

class PowerAtStart : public SystemBluetoothOnBluez, public testing::WithParamInterface<PowerCase> {};

TEST_P(PowerAtStart, IsReportedOnceTheCentralExistsAndAtEveryChange) {
    mock_.setPowered(GetParam().poweredAtStart);
    recorder_.whileCalling([&] { makeCentral(); });
    EXPECT_EQ(central_->state(), CentralState::unknown) << "known only from the event loop";
    std::vector<std::string> reports{next()};
    if (GetParam().switchedOnLater) {
        mock_.setPowered(true);
        reports.push_back(next());
    }
    EXPECT_EQ(reports, GetParam().reports);
    test::settleEvents();
    EXPECT_THAT(recorder_.take(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SystemBluetoothOnBluez, PowerAtStart,
    testing::Values(PowerCase{"on", true, false, {"state poweredOn"}},
                    PowerCase{"off", false, false, {"state poweredOff"}},
                    PowerCase{"off then on", false, true, {"state poweredOff", "state poweredOn"}}),
    [](const auto& info) { return test::testName(info.param.description); });

struct ScanCase {
    std::string description;
    std::optional<std::vector<BluetoothUuid>> filter;
    std::vector<std::string> discovered;
};

void PrintTo(const ScanCase& row, std::ostream* out) { *out << row.description; }

class Scan : public SystemBluetoothOnBluez, public testing::WithParamInterface<ScanCase> {};

TEST_P(Scan, HearsTheDevicesInRangeWithTheirNamesServicesAndSignalStrength) {
    mock_.addLeDevice(QString::fromLatin1(kPrinterAddress), QStringLiteral("PELIKO-P-A3-0001"),
                      {QString::fromLatin1(kFirstPrintService)}, -52);
    mock_.addLeDevice(QStringLiteral("C0:FF:EE:00:00:02"), QStringLiteral("PULSE-7"),
                      {QString::fromLatin1(kHeartRateService)}, -71);
    makeCentral();
    ASSERT_EQ(next(), "state poweredOn");
    recorder_.whileCalling([&] { central_->scanForPeripherals(GetParam().filter); });
    EXPECT_TRUE(central_->isScanning());
    std::vector<std::string> discovered;
    for (std::size_t i = 0; i < GetParam().discovered.size(); ++i) {
        discovered.push_back(next());
    }
    EXPECT_THAT(discovered, testing::UnorderedElementsAreArray(GetParam().discovered));
    central_->stopScan();
    EXPECT_FALSE(central_->isScanning());
}

INSTANTIATE_TEST_SUITE_P(
    SystemBluetoothOnBluez, Scan,
    testing::Values(
        ScanCase{"without a filter",
                 std::nullopt,
                 {"discovered PELIKO-P-A3-0001 local PELIKO-P-A3-0001 connectable (absent) [" +
                      std::string(kFirstPrintService) + "] rssi -52",
                  "discovered PULSE-7 local PULSE-7 connectable (absent) [180D] rssi -71"}},
        ScanCase{"for the print services",
                 std::vector{*BluetoothUuid::parse(kFirstPrintService), *BluetoothUuid::parse(kSecondPrintService)},
                 {"discovered PELIKO-P-A3-0001 local PELIKO-P-A3-0001 connectable (absent) [" +
                  std::string(kFirstPrintService) + "] rssi -52"}}),
    [](const auto& info) { return test::testName(info.param.description); });

struct GenerationCase {
    std::string description;
    simulator::ServiceGeneration generation;
    std::string service;
    std::string write;
    std::string notify;
};

void PrintTo(const GenerationCase& row, std::ostream* out) { *out << row.description; }

class PrinterGeneration : public SystemBluetoothOnBluez, public testing::WithParamInterface<GenerationCase> {};

TEST_P(PrinterGeneration, ConnectsResolvesNotifiesAndAnswersAWriteWithANotification) {
    simulator::PrinterRadioSettings radio;
    radio.generation = GetParam().generation;
    BridgedPrinter bridged(mock_, radio);
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);

    recorder_.whileCalling([&] { central_->connect(printer); });
    EXPECT_EQ(printer->state(), PeripheralState::connecting);
    ASSERT_EQ(nextReport(), "connected");
    EXPECT_EQ(printer->state(), PeripheralState::connected);

    recorder_.whileCalling([&] { printer->discoverServices(std::nullopt); });
    ASSERT_THAT(next(), testing::AllOf(testing::StartsWith("services ["), testing::EndsWith("], no error")));
    std::vector<std::string> services;
    for (const ServicePtr& service : printer->services()) {
        services.push_back(service->uuid().toShortestString());
        printer->discoverCharacteristics(std::nullopt, service);
    }
    ASSERT_THAT(services, UnorderedElementsAre(GetParam().service, "180A"));
    EXPECT_THAT((std::vector{next(), next()}),
                UnorderedElementsAre("characteristics of " + GetParam().service + " [" + GetParam().write + " " +
                                         GetParam().notify + "], no error",
                                     "characteristics of 180A [2A29 2A24 2A26 2A28], no error"));

    const auto serviceOf = [&](const std::string& uuid) {
        return *std::find_if(printer->services().begin(), printer->services().end(),
                             [&](const ServicePtr& service) { return service->uuid().toShortestString() == uuid; });
    };
    const ServicePtr deviceInformation = serviceOf("180A");
    std::vector<std::string> texts;
    for (const CharacteristicPtr& characteristic : deviceInformation->characteristics()) {
        printer->readValue(characteristic);
        const std::string line = next();
        const Bytes value = characteristic->value().value_or(Bytes{});
        EXPECT_EQ(line, "value " + characteristic->uuid().toShortestString() + " " + test::hexText(value) +
                            ", no error");
        texts.emplace_back(value.begin(), value.end());
    }
    EXPECT_THAT(texts, ElementsAre("VORTALUX", "QZ731", "0104", "0104"));

    const ServicePtr printService = serviceOf(GetParam().service);
    const CharacteristicPtr notify = printService->characteristic(*BluetoothUuid::parse(GetParam().notify));
    const CharacteristicPtr write = printService->characteristic(*BluetoothUuid::parse(GetParam().write));
    ASSERT_TRUE(notify && write);
    recorder_.whileCalling([&] { printer->setNotifyValue(true, notify); });
    ASSERT_EQ(next(), "notifying " + GetParam().notify + " on, no error");

    Request request(SID::SUPPORT_FUNCTION_AND_VERSION_INFO);
    const Bytes versions = request.build();
    recorder_.whileCalling([&] { printer->writeValue(versions, write, WriteType::withoutResponse); });
    const std::string answer = next();
    ASSERT_THAT(bridged.printer().requests(), ElementsAre(versions));
    ASSERT_EQ(bridged.printer().replies().size(), 1u);
    EXPECT_EQ(answer, "value " + GetParam().notify + " " + test::hexText(bridged.printer().replies().front()) +
                          ", no error");
}

INSTANTIATE_TEST_SUITE_P(
    SystemBluetoothOnBluez, PrinterGeneration,
    testing::Values(GenerationCase{"first generation", simulator::ServiceGeneration::first, kFirstPrintService,
                                   "FFE9", "FFE1"},
                    GenerationCase{"second generation", simulator::ServiceGeneration::second, kSecondPrintService,
                                   "70954783-2D83-473D-9E5F-81E1D02D5273", "70954784-2D83-473D-9E5F-81E1D02D5273"}),
    [](const auto& info) { return test::testName(info.param.description); });

std::vector<std::string>& consoleLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepConsoleLine(QtMsgType, const QMessageLogContext& context, const QString& message) {
    consoleLines().push_back(std::string(context.category ? context.category : "") + ": " + message.toStdString());
}

struct WriteLengthCase {
    std::string description;
    std::uint16_t mtu;
    bool mtuProperty;
    std::size_t writeLength;
    std::string logLine;
};

void PrintTo(const WriteLengthCase& row, std::ostream* out) { *out << row.description; }

class WriteLength : public SystemBluetoothOnBluez, public testing::WithParamInterface<WriteLengthCase> {};

// Qt's BlueZ D-Bus backend tells no MTU; without BlueZ's own property every
// write would be cut to 20 bytes however much the link allows.
TEST_P(WriteLength, ComesFromBluezsMtuPropertyAndAWriteOfThatLengthArrivesWhole) {
    mock_.setMtuProperty(GetParam().mtuProperty);
    simulator::PrinterRadioSettings radio;
    radio.mtu = GetParam().mtu;
    BridgedPrinter bridged(mock_, radio);
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);
    consoleLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLine);
    central_->connect(printer);
    const std::string connected = nextReport();
    qInstallMessageHandler(previous);
    ASSERT_EQ(connected, "connected");
    EXPECT_EQ(printer->maximumWriteValueLengthWithoutResponse(), GetParam().writeLength);
    EXPECT_THAT(consoleLines(), ElementsAre("peliko.bluetooth: connected to " + std::string(kBridgedAddress) + ": " +
                                            GetParam().logLine));

    const CharacteristicPtr write = characteristicOf(printer, "70954783-2D83-473D-9E5F-81E1D02D5273");
    ASSERT_TRUE(write);
    printer->writeValue(test::packet(0, Bytes(GetParam().writeLength - 11)), write, WriteType::withoutResponse);
    ASSERT_TRUE(test::waitUntil([&] { return !bridged.printer().transcript().empty(); }));
    EXPECT_EQ(bridged.printer().transcript().front().bytes.size(), GetParam().writeLength);
    EXPECT_TRUE(bridged.server().isConnected(bridged.printer()))
        << "the radio takes no write longer than the link allows";
}

INSTANTIATE_TEST_SUITE_P(
    SystemBluetoothOnBluez, WriteLength,
    testing::Values(
        WriteLengthCase{"MTU 185", 185, true, 182, "ATT MTU 185 from BlueZ, write length 182 bytes"},
        WriteLengthCase{"MTU 517", 517, true, 514, "ATT MTU 517 from BlueZ, write length 514 bytes"},
        WriteLengthCase{"no MTU property", 517, false, 20, "no ATT MTU told, write length 20 bytes"}),
    [](const auto& info) { return test::testName(info.param.description); });

struct LinkLossCase {
    std::string description;
    std::function<void(test::MockBluez&, BridgedPrinter&)> lose;
};

void PrintTo(const LinkLossCase& row, std::ostream* out) { *out << row.description; }

class LinkLoss : public SystemBluetoothOnBluez, public testing::WithParamInterface<LinkLossCase> {};

TEST_P(LinkLoss, IsReportedAsADisconnectionWithAnError) {
    BridgedPrinter bridged(mock_, {});
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);
    central_->connect(printer);
    ASSERT_EQ(nextReport(), "connected");
    GetParam().lose(mock_, bridged);
    EXPECT_EQ(nextReport(), "disconnected, error the connection was lost");
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    EXPECT_EQ(central_->state(), CentralState::poweredOn);
}

INSTANTIATE_TEST_SUITE_P(
    SystemBluetoothOnBluez, LinkLoss,
    testing::Values(LinkLossCase{"the adapter loses it",
                                 [](test::MockBluez& mock, BridgedPrinter&) {
                                     mock.dropLink(QString::fromLatin1(kBridgedDevice));
                                 }},
                    LinkLossCase{"the printer ends it",
                                 [](test::MockBluez&, BridgedPrinter& bridged) {
                                     bridged.server().drop(bridged.printer(), "the printer went away");
                                 }}),
    [](const auto& info) { return test::testName(info.param.description); });

TEST_F(SystemBluetoothOnBluez, SwitchingTheAdapterOffEndsTheConnectionWithTheStateChange) {
    BridgedPrinter bridged(mock_, {});
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);
    central_->connect(printer);
    ASSERT_EQ(nextReport(), "connected");
    mock_.setPowered(false);
    EXPECT_EQ(nextReport(), "state poweredOff");
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    ASSERT_TRUE(test::waitUntil([&] { return !bridged.server().isConnected(bridged.printer()); }));
    test::settleEvents();
    EXPECT_THAT(recorder_.take(), IsEmpty());
}

TEST_F(SystemBluetoothOnBluez, APendingConnectionToASilentDeviceIsCancelledQuietly) {
    const QString silent = mock_.addLeDevice(QString::fromLatin1(kPrinterAddress), QStringLiteral("PELIKO-P-A3-0001"),
                                            {QString::fromLatin1(kFirstPrintService)}, -60);
    mock_.setAnswersConnections(silent, false);
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);
    central_->connect(printer);
    ASSERT_TRUE(test::waitUntil([&] { return mock_.isConnecting(silent); }));
    EXPECT_EQ(printer->state(), PeripheralState::connecting);
    recorder_.whileCalling([&] { central_->cancelPeripheralConnection(printer); });
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    ASSERT_TRUE(test::waitUntil([&] { return !mock_.isConnecting(silent); })) << "the attempt reaches BlueZ's end";
    test::settleEvents();
    std::vector<std::string> reports = recorder_.take();
    std::erase_if(reports, [](const std::string& line) { return line.starts_with("discovered"); });
    EXPECT_THAT(reports, IsEmpty());
}

} // namespace
} // namespace peliko
