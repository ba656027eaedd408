/*
 * Runs the application's Bluetooth central against a mock BlueZ and a simulated printer, and
 * judges it by the callback lines the recorder keeps. Each test puts a BridgedPrinter in range of
 * mock_, finds it with discoverOne(), connects, and then reads the reports one by one. The order
 * matters: the printer has to be in range before the scan, and its services and then their
 * characteristics have to be discovered before a read, a subscription or a write can name them.
 * Around connecting and disconnecting the tests use nextReport(), because a peripheral heard again
 * may add a line in between.
 */
#include "protocol/Bytes.h"
#include "protocol/Request.h"
#include "protocol/SID.h"
#include "tests/platform/bluetooth/BluezBackendFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestNames.h"
#include "tests/tools/simulated_printer/RequestFrames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The system backend against the mock BlueZ, connected to the simulated
// printer through the radio bridge: the printer's table, notifications and
// writes, the write length, and the ways a connection ends.

namespace peliko {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using test::kBridgedAddress;
using test::kBridgedDevice;
using test::kFirstPrintService;
using test::kSecondPrintService;

using SystemBluetoothOnBluez = test::BluezBackendFixture;
using test::BridgedPrinter;

// One printer generation with the UUIDs its table must show, in the shortest form that
// toShortestString() gives: "FFE9" for a 16-bit UUID, the full 36 characters for one that has no
// short form.
struct GenerationCase {
    std::string description;
    simulator::ServiceGeneration generation;
    std::string service;
    std::string write;
    std::string notify;
};

void PrintTo(const GenerationCase& row, std::ostream* out) { *out << row.description; }

class PrinterGeneration : public test::BluezBackendFixture, public testing::WithParamInterface<GenerationCase> {};

// Walks one connection from the scan to an answered request. Steps that the rest depends on use
// ASSERT, so a failure stops the test before a missing service or characteristic is dereferenced.
TEST_P(PrinterGeneration, ConnectsResolvesNotifiesAndAnswersAWriteWithANotification) {
    simulator::PrinterRadioSettings radio;
    radio.generation = GetParam().generation;
    BridgedPrinter bridged(mock_, radio);
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);

    recorder_.whileCalling([&] { central_->connect(printer); });
    // The connection is only under way when connect() returns; the state turns to connected with
    // the report that nextReport() waits for.
    EXPECT_EQ(printer->state(), PeripheralState::connecting);
    ASSERT_EQ(nextReport(), "connected");
    EXPECT_EQ(printer->state(), PeripheralState::connected);

    recorder_.whileCalling([&] { printer->discoverServices(std::nullopt); });
    ASSERT_THAT(next(), testing::AllOf(testing::StartsWith("services ["), testing::EndsWith("], no error")));
    std::vector<std::string> services;
    // Starts the characteristic discovery of every service before reading any answer, so the two
    // answers may come in either order and are compared unordered below.
    for (const ServicePtr& service : printer->services()) {
        services.push_back(service->uuid().toShortestString());
        printer->discoverCharacteristics(std::nullopt, service);
    }
    ASSERT_THAT(services, UnorderedElementsAre(GetParam().service, "180A"));
    EXPECT_THAT((std::vector{next(), next()}),
                UnorderedElementsAre("characteristics of " + GetParam().service + " [" + GetParam().write + " " +
                                         GetParam().notify + "], no error",
                                     "characteristics of 180A [2A29 2A24 2A26 2A28], no error"));

    // Dereferences the result of find_if without comparing it with end(). That holds only because
    // the ASSERT above has shown that both services asked for below are in the table.
    const auto serviceOf = [&](const std::string& uuid) {
        return *std::find_if(printer->services().begin(), printer->services().end(),
                             [&](const ServicePtr& service) { return service->uuid().toShortestString() == uuid; });
    };
    const ServicePtr deviceInformation = serviceOf("180A");
    std::vector<std::string> texts;
    // Reads one value at a time and waits for its line before the next read, so each line can be
    // matched with the characteristic that was asked.
    for (const CharacteristicPtr& characteristic : deviceInformation->characteristics()) {
        printer->readValue(characteristic);
        const std::string line = next();
        // A read that left no value becomes empty bytes here, so it shows up as a failed
        // comparison and not as an exception from an empty optional.
        const Bytes value = characteristic->value().value_or(Bytes{});
        EXPECT_EQ(line, "value " + characteristic->uuid().toShortestString() + " " + test::hexText(value) +
                            ", no error");
        texts.emplace_back(value.begin(), value.end());
    }
    // The order is that of the table, 2A29, 2A24, 2A26, 2A28, since the loop above appends the
    // texts in that order.
    EXPECT_THAT(texts, ElementsAre("VORTALUX", "QZ731", "0104", "0104"));

    const ServicePtr printService = serviceOf(GetParam().service);
    const CharacteristicPtr notify = printService->characteristic(*BluetoothUuid::parse(GetParam().notify));
    const CharacteristicPtr write = printService->characteristic(*BluetoothUuid::parse(GetParam().write));
    // A lookup of a characteristic that is not in the table gives a null pointer, so both are
    // checked before use.
    ASSERT_TRUE(notify && write);
    // Notifications have to be on before the request is written, because the printer's answer
    // comes back as a notification on this characteristic.
    recorder_.whileCalling([&] { printer->setNotifyValue(true, notify); });
    ASSERT_EQ(next(), "notifying " + GetParam().notify + " on, no error");

    Request request(SID::SUPPORT_FUNCTION_AND_VERSION_INFO);
    const Bytes versions = request.build();
    // A write without response brings no "written" line, so the next line recorded is already the
    // printer's answer.
    recorder_.whileCalling([&] { printer->writeValue(versions, write, WriteType::withoutResponse); });
    const std::string answer = next();
    // The answer has arrived by now, so the request must have reached the printer, once and byte
    // for byte as it was built.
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

// A Qt message handler is a plain function pointer and can't capture a test's own vector, so the
// lines live in this static one. It outlasts a single test, so a test has to clear it before it
// collects.
std::vector<std::string>& consoleLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Keeps a message as "category: text" and does not pass it on to the earlier handler. The category
// pointer may be null, and a std::string must not be built from null, hence the empty string.
void keepConsoleLine(QtMsgType, const QMessageLogContext& context, const QString& message) {
    consoleLines().push_back(std::string(context.category ? context.category : "") + ": " + message.toStdString());
}

// What the link allows, whether BlueZ tells it, and the write length that must follow. An ATT
// write spends 3 bytes on its opcode and handle, so an MTU of 185 leaves 182 bytes for the value.
struct WriteLengthCase {
    std::string description;
    std::uint16_t mtu;
    bool mtuProperty;
    std::size_t writeLength;
    std::string logLine;
};

void PrintTo(const WriteLengthCase& row, std::ostream* out) { *out << row.description; }

class WriteLength : public test::BluezBackendFixture, public testing::WithParamInterface<WriteLengthCase> {};

// Qt's BlueZ D-Bus backend tells no MTU; without BlueZ's own property every
// write would be cut to 20 bytes however much the link allows.
TEST_P(WriteLength, ComesFromBluezsMtuPropertyAndAWriteOfThatLengthArrivesWhole) {
    // Set before the connection is made, since the write length is checked as soon as the
    // connection is reported.
    mock_.setMtuProperty(GetParam().mtuProperty);
    simulator::PrinterRadioSettings radio;
    radio.mtu = GetParam().mtu;
    BridgedPrinter bridged(mock_, radio);
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);
    consoleLines().clear();
    // The handler is in place only while connecting, so lines from the scan are not collected. It
    // is put back before the ASSERT below, which would otherwise return early and leave it
    // installed for later tests.
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLine);
    central_->connect(printer);
    const std::string connected = nextReport();
    qInstallMessageHandler(previous);
    ASSERT_EQ(connected, "connected");
    EXPECT_EQ(printer->maximumWriteValueLengthWithoutResponse(), GetParam().writeLength);
    // ElementsAre takes exactly one line, so a second message of any category while connecting
    // fails the test too.
    EXPECT_THAT(consoleLines(), ElementsAre("peliko.bluetooth: connected to " + std::string(kBridgedAddress) + ": " +
                                            GetParam().logLine));

    // The radio settings keep their default generation here, so that default has to be the one
    // whose table holds this write characteristic.
    const CharacteristicPtr write = characteristicOf(printer, "70954783-2D83-473D-9E5F-81E1D02D5273");
    ASSERT_TRUE(write);
    // The packet adds 11 bytes around its payload, so the payload is made that much shorter: for a
    // write length of 182 it is 171 bytes, and the whole packet fills the write exactly.
    printer->writeValue(test::packet(0, Bytes(GetParam().writeLength - 11)), write, WriteType::withoutResponse);
    // No callback tells that a write without response has arrived, so the test watches the
    // printer's transcript.
    ASSERT_TRUE(test::waitUntil([&] { return !bridged.printer().transcript().empty(); }));
    EXPECT_EQ(bridged.printer().transcript().front().bytes.size(), GetParam().writeLength);
    EXPECT_TRUE(bridged.server().isConnected(bridged.printer()))
        << "the radio takes no write longer than the link allows";
}

// In the last case the link still allows 517, yet the length must be 20, which is the default ATT
// MTU of 23 less 3. That shows the length follows the property and not the radio's setting.
INSTANTIATE_TEST_SUITE_P(
    SystemBluetoothOnBluez, WriteLength,
    testing::Values(
        WriteLengthCase{"MTU 185", 185, true, 182, "ATT MTU 185 from BlueZ, write length 182 bytes"},
        WriteLengthCase{"MTU 517", 517, true, 514, "ATT MTU 517 from BlueZ, write length 514 bytes"},
        WriteLengthCase{"no MTU property", 517, false, 20, "no ATT MTU told, write length 20 bytes"}),
    [](const auto& info) { return test::testName(info.param.description); });

// One way to break the link, from the adapter's side or from the printer's. The function gets both
// ends and uses the one it needs.
struct LinkLossCase {
    std::string description;
    std::function<void(test::MockBluez&, BridgedPrinter&)> lose;
};

void PrintTo(const LinkLossCase& row, std::ostream* out) { *out << row.description; }

class LinkLoss : public test::BluezBackendFixture, public testing::WithParamInterface<LinkLossCase> {};

TEST_P(LinkLoss, IsReportedAsADisconnectionWithAnError) {
    BridgedPrinter bridged(mock_, {});
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);
    central_->connect(printer);
    ASSERT_EQ(nextReport(), "connected");
    GetParam().lose(mock_, bridged);
    // Both cases expect the same text: the reason handed to the server's drop() does not appear in
    // the report.
    EXPECT_EQ(nextReport(), "disconnected, error the connection was lost");
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    // Losing a link must leave the adapter's state alone, unlike switching the adapter off.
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

// Here the state change stands for the end of the connection: the peripheral is already
// disconnected when the report is read, and no "disconnected" line may come before or after it.
TEST_F(SystemBluetoothOnBluez, SwitchingTheAdapterOffEndsTheConnectionWithTheStateChange) {
    BridgedPrinter bridged(mock_, {});
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);
    central_->connect(printer);
    ASSERT_EQ(nextReport(), "connected");
    mock_.setPowered(false);
    EXPECT_EQ(nextReport(), "state poweredOff");
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    // The printer's side learns of the end later, through the event loop, so it is waited for. The
    // events are then settled so that a late report would be recorded before the recorder is
    // checked.
    ASSERT_TRUE(test::waitUntil([&] { return !bridged.server().isConnected(bridged.printer()); }));
    test::settleEvents();
    EXPECT_THAT(recorder_.take(), IsEmpty());
}

} // namespace
} // namespace peliko
