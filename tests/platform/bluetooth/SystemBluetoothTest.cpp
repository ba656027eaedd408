/*
 * Checks which Bluetooth central makeBluetoothCentral builds and how the Qt one behaves on a
 * machine with no adapter. The environment variable PELIKO_VIRTUAL_RADIO makes the choice, so the
 * tests set or clear it before they call the factory. Console output is caught by swapping Qt's
 * process-wide message handler for one that fills a static list. The identifier test needs no
 * radio: it derives UUIDs from device addresses alone.
 */
#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/bluetooth/system/PeripheralIdentifier.h"
#include "platform/bluetooth/system/QtBluetoothCentral.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "tests/platform/bluetooth/BluetoothRecorder.h"
#include "tests/support/EventLoop.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceInfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

// Qt takes the message handler as a plain function pointer, which can capture nothing, so the
// lines are kept in a static list that the test clears first.
std::vector<std::string>& consoleLines() {
    static std::vector<std::string> lines;
    return lines;
}

void keepConsoleLine(QtMsgType, const QMessageLogContext& context, const QString& message) {
    consoleLines().push_back(std::string(context.category ? context.category : "") + ": " + message.toStdString());
}

// The machines the tests run on have no Bluetooth adapter (and no BlueZ).
TEST(SystemBluetooth, WithoutAnAdapterReportsItLaterAndQuietlyAndScansNothing) {
    qunsetenv("PELIKO_VIRTUAL_RADIO");
    consoleLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepConsoleLine);
    test::BluetoothRecorder recorder;
    std::unique_ptr<BluetoothCentral> central = makeBluetoothCentral();
    ASSERT_NE(dynamic_cast<system::QtBluetoothCentral*>(central.get()), nullptr);
    central->setDelegate(&recorder);
    // The missing adapter is reported from the event loop, not from the factory or setDelegate, so
    // the state is still unknown here.
    EXPECT_EQ(central->state(), CentralState::unknown);

    test::settleEvents();
    const std::vector<std::string> reports = recorder.take();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_THAT(reports.front(), testing::AnyOf("state unsupported", "state poweredOff"));

    recorder.whileCalling([&] { central->scanForPeripherals(std::nullopt); });
    test::settleEvents();
    EXPECT_FALSE(central->isScanning());
    EXPECT_THAT(recorder.take(), testing::IsEmpty());
    // Destroyed while the handler is still installed, so that a message logged during destruction
    // would fail the test too.
    central.reset();
    qInstallMessageHandler(previous);
    EXPECT_THAT(consoleLines(), testing::IsEmpty());
}

TEST(SystemBluetooth, NamesAPeripheralByAStableUuidOfItsAddress) {
    const QBluetoothDeviceInfo first(QBluetoothAddress(QStringLiteral("C0:FF:EE:00:00:01")), QStringLiteral("a"), 0);
    // Same address in lower case and with another name: neither may change the identifier.
    const QBluetoothDeviceInfo again(QBluetoothAddress(QStringLiteral("c0:ff:ee:00:00:01")), QStringLiteral("b"), 0);
    const QBluetoothDeviceInfo other(QBluetoothAddress(QStringLiteral("C0:FF:EE:00:00:02")), QStringLiteral("a"), 0);
    const BluetoothUuid identifier = system::QtBluetoothCentral::identifierOf(first);
    EXPECT_EQ(identifier, system::QtBluetoothCentral::identifierOf(again));
    EXPECT_NE(identifier, system::QtBluetoothCentral::identifierOf(other));
    // The upper half of byte 6 holds a UUID's version: 0x58 >> 4 gives 5.
    EXPECT_EQ(identifier.bytes()[6] >> 4, 5) << "a name-based UUID";
    EXPECT_EQ(identifier, system::peripheralIdentifier(QStringLiteral("c0:ff:ee:00:00:01")));
    // The link remembers a printer by its identifier: a new version of the
    // program must still find the printer an earlier one remembered.
    EXPECT_EQ(system::peripheralIdentifier(QStringLiteral("7E:8F:90:A1:B2:C3")).toString(),
              "5ACBBECA-9071-5819-B882-00085E6AE074");
}

TEST(BluetoothCentralFactory, ChoosesTheVirtualRadioWhenItsSocketIsNamed) {
    qputenv("PELIKO_VIRTUAL_RADIO", "/nonexistent/radio");
    const std::unique_ptr<BluetoothCentral> central = makeBluetoothCentral();
    // The factory has read the variable by now; clearing it keeps it from later tests in the same
    // process.
    qunsetenv("PELIKO_VIRTUAL_RADIO");
    EXPECT_NE(dynamic_cast<radio::VirtualRadioCentral*>(central.get()), nullptr);
    EXPECT_EQ(central->state(), CentralState::unknown);
}

} // namespace
} // namespace peliko
