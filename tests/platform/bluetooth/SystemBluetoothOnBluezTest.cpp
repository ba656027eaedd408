/*
 * Drives the central against a mock BlueZ that has plain devices and no printer behind them, and
 * checks the states and callback lines that result. What the mock should hold at the start, its
 * power and its devices, is set before the central is made or the scan begins. Reports come
 * through the event loop, so a test waits for each with next(), or settles the events and then
 * checks that nothing more was recorded.
 */
#include "tests/platform/bluetooth/BluezBackendFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

// The system backend against the mock BlueZ: the adapter's power, scanning,
// and a connection that is never answered.

namespace peliko {
namespace {

using testing::IsEmpty;
using test::kFirstPrintService;
using test::kSecondPrintService;

constexpr const char* kHeartRateService = "180D";
constexpr const char* kPrinterAddress = "C0:FF:EE:00:00:01";

using SystemBluetoothOnBluez = test::BluezBackendFixture;

// The adapter's power before the central exists, whether it is switched on afterwards, and the
// state lines this must give, in order.
struct PowerCase {
    std::string description;
    bool poweredAtStart;
    bool switchedOnLater;
    std::vector<std::string> reports;
};

void PrintTo(const PowerCase& row, std::ostream* out) { *out << row.description; }

class PowerAtStart : public test::BluezBackendFixture, public testing::WithParamInterface<PowerCase> {};

TEST_P(PowerAtStart, IsReportedOnceTheCentralExistsAndAtEveryChange) {
    // Set before makeCentral(), so the first report must tell the power as it was found and not a
    // change.
    mock_.setPowered(GetParam().poweredAtStart);
    recorder_.whileCalling([&] { makeCentral(); });
    EXPECT_EQ(central_->state(), CentralState::unknown) << "known only from the event loop";
    std::vector<std::string> reports{next()};
    if (GetParam().switchedOnLater) {
        mock_.setPowered(true);
        reports.push_back(next());
    }
    EXPECT_EQ(reports, GetParam().reports);
    // Lets late events run, so a state reported twice would be caught here.
    test::settleEvents();
    EXPECT_THAT(recorder_.take(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    SystemBluetoothOnBluez, PowerAtStart,
    testing::Values(PowerCase{"on", true, false, {"state poweredOn"}},
                    PowerCase{"off", false, false, {"state poweredOff"}},
                    PowerCase{"off then on", false, true, {"state poweredOff", "state poweredOn"}}),
    [](const auto& info) { return test::testName(info.param.description); });

// A filter of nullopt hears every device; otherwise a device has to offer one of the listed
// services.
struct ScanCase {
    std::string description;
    std::optional<std::vector<BluetoothUuid>> filter;
    std::vector<std::string> discovered;
};

void PrintTo(const ScanCase& row, std::ostream* out) { *out << row.description; }

class Scan : public test::BluezBackendFixture, public testing::WithParamInterface<ScanCase> {};

TEST_P(Scan, HearsTheDevicesInRangeWithTheirNamesServicesAndSignalStrength) {
    mock_.addLeDevice(QString::fromLatin1(kPrinterAddress), QStringLiteral("PELIKO-P-A3-0001"),
                      {QString::fromLatin1(kFirstPrintService)}, -52);
    // Offers none of the print services, so the filtered scan must leave it out while the scan
    // without a filter reports it.
    mock_.addLeDevice(QStringLiteral("C0:FF:EE:00:00:02"), QStringLiteral("PULSE-7"),
                      {QString::fromLatin1(kHeartRateService)}, -71);
    makeCentral();
    ASSERT_EQ(next(), "state poweredOn");
    recorder_.whileCalling([&] { central_->scanForPeripherals(GetParam().filter); });
    EXPECT_TRUE(central_->isScanning());
    std::vector<std::string> discovered;
    // Waits for as many lines as the case expects. Which device is heard first is not fixed, so
    // they are compared without regard to order.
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

// Cancelling before the device has answered must end the attempt on both sides without a
// "disconnected" or failure line, as no connection was ever reported.
TEST_F(SystemBluetoothOnBluez, APendingConnectionToASilentDeviceIsCancelledQuietly) {
    const QString silent = mock_.addLeDevice(QString::fromLatin1(kPrinterAddress), QStringLiteral("PELIKO-P-A3-0001"),
                                            {QString::fromLatin1(kFirstPrintService)}, -60);
    // Has to be set before connect(), or the mock could answer and there would be no pending
    // attempt to cancel.
    mock_.setAnswersConnections(silent, false);
    const PeripheralPtr printer = discoverOne();
    ASSERT_TRUE(printer);
    central_->connect(printer);
    // Waits until the attempt has reached the mock, so that the cancel has something to end there.
    ASSERT_TRUE(test::waitUntil([&] { return mock_.isConnecting(silent); }));
    EXPECT_EQ(printer->state(), PeripheralState::connecting);
    recorder_.whileCalling([&] { central_->cancelPeripheralConnection(printer); });
    // The peripheral's state changes within the call, while BlueZ's side follows through the event
    // loop and is waited for.
    EXPECT_EQ(printer->state(), PeripheralState::disconnected);
    ASSERT_TRUE(test::waitUntil([&] { return !mock_.isConnecting(silent); })) << "the attempt reaches BlueZ's end";
    test::settleEvents();
    std::vector<std::string> reports = recorder_.take();
    // The device may be heard again in the meantime, which says nothing about the connection, so
    // those lines are dropped before the check.
    std::erase_if(reports, [](const std::string& line) { return line.starts_with("discovered"); });
    EXPECT_THAT(reports, IsEmpty());
}

} // namespace
} // namespace peliko
