/*
 * Runs a Bluetooth manager against a simulated radio on virtual time and checks the console lines
 * it prints. Peripherals are added to the radio server first; the first call to run() then opens
 * the server, builds the manager on the same path and advances the clock. Later run() calls
 * continue with that manager, so a test reads as consecutive stretches of one timeline.
 */
#include "link/Service/VirtualBluetoothManager.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "tests/support/VirtualScheduler.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using simulator::PrinterRadioSettings;
using testing::ElementsAre;
using testing::IsEmpty;

class VirtualBluetoothManagerTest : public testing::Test {
protected:
    VirtualBluetoothManagerTest() : scope_(scheduler_), path_(folder_.filePath(QStringLiteral("radio"))) {
        // With no interval between advertisements, even run(0ms) lets the manager discover
        // peripherals.
        server_.setAdvertisingInterval(Scheduler::Duration::zero());
    }

    void addPeripheral(const std::string& name, std::optional<bool> connectable, int rssi) {
        PrinterRadioSettings radio;
        // Counting from 10 keeps the suffix at two digits, which completes the twelve of the last
        // UUID group: the first peripheral ends in 1B10, the second in 1B11. This holds for 90
        // peripherals.
        radio.identifier = *BluetoothUuid::parse("0D0E0F10-1112-4314-9516-1718191A1B" + std::to_string(10 + peripherals_.size()));
        radio.name = name;
        radio.connectable = connectable;
        radio.rssi = rssi;
        // The unique_ptr keeps each printer at a fixed address, so the reference given to the
        // server survives growth of the vector.
        peripherals_.push_back(std::make_unique<simulator::SimulatedPrinter>(radio, simulator::PrinterSettings{}, scheduler_));
        server_.addPeripheral(*peripherals_.back());
    }

    // Starts the manager and runs it for `duration`, giving the console lines it printed.
    std::vector<std::string> run(Scheduler::Duration duration) {
        if (!manager_) {
            EXPECT_TRUE(server_.listen(path_));
            manager_ = std::make_unique<VirtualBluetoothManager>(
                std::make_unique<radio::VirtualRadioCentral>(path_, scheduler_));
        }
        // Capture starts after the manager is built, so only output printed while the clock
        // advances is returned.
        testing::internal::CaptureStdout();
        scheduler_.advance(duration);
        std::istringstream output(testing::internal::GetCapturedStdout());
        std::vector<std::string> lines;
        for (std::string line; std::getline(output, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    test::VirtualScheduler scheduler_;
    ScopedScheduler scope_;
    QTemporaryDir folder_;
    QString path_;
    std::vector<std::unique_ptr<simulator::SimulatedPrinter>> peripherals_;
    simulator::RadioServer server_{scheduler_};
    std::unique_ptr<VirtualBluetoothManager> manager_;
};

TEST_F(VirtualBluetoothManagerTest, ScansThirtySecondsAndNamesEveryConnectablePeripheral) {
    addPeripheral("printer", true, -50);
    addPeripheral("headset", std::nullopt, -70);
    EXPECT_THAT(run(29999ms), ElementsAre("Device is connectable.printer", "Device is connectable.headset"))
        << "a peripheral that does not say whether it is connectable counts as connectable";
    // 29999 ms plus this one makes exactly 30 s, which pins the stop to that moment.
    EXPECT_THAT(run(1ms), ElementsAre("Stopped scanning."));
    EXPECT_THAT(run(60s), IsEmpty());
}

TEST_F(VirtualBluetoothManagerTest, ConnectsTheFirstNonConnectablePeripheralAndCancelsTheConnectionOnceMade) {
    addPeripheral("printer", true, -50);
    addPeripheral("beacon", false, -40);
    addPeripheral("second beacon", false, -40);
    // The second beacon is missing because the scan ends with the first connection attempt.
    EXPECT_THAT(run(0ms), ElementsAre("Device is connectable.printer", "Connecting to beacon", "Stopped scanning.",
                                      "Disconnected to beacon", "Stopped scanning."));
    EXPECT_FALSE(server_.isConnected(*peripherals_[1]));
    EXPECT_THAT(run(60s), IsEmpty()) << "the stop timer went with the scan";
}

TEST_F(VirtualBluetoothManagerTest, IgnoresAPeripheralWithAPositiveSignalStrength) {
    // Not being connectable would normally earn a connection, so only the strength of 5 can
    // explain the silence.
    addPeripheral("loud beacon", false, 5);
    EXPECT_THAT(run(30s), ElementsAre("Stopped scanning."));
    EXPECT_FALSE(server_.isConnected(*peripherals_[0]));
}

TEST_F(VirtualBluetoothManagerTest, ScansAgainWheneverBluetoothComesOn) {
    addPeripheral("printer", true, -50);
    EXPECT_THAT(run(30s), ElementsAre("Device is connectable.printer", "Stopped scanning."));
    server_.setAdapterState(CentralState::poweredOff);
    EXPECT_THAT(run(10s), IsEmpty());
    server_.setAdapterState(CentralState::poweredOn);
    // The printer is named again, so a new scan does not remember what an earlier one found.
    EXPECT_THAT(run(30s), ElementsAre("Device is connectable.printer", "Stopped scanning."));
}

} // namespace
} // namespace peliko
