/*
 * Runs the Qt Bluetooth central with a recorder as its delegate and hands the recorded lines to a
 * test one by one. A test makes the central first, directly or through discoverOne(), and then
 * asks for lines; the reading helpers all go through next(), so a line read by one is gone for the
 * others.
 */
#include "BluezBackendFixture.h"

#include "platform/bluetooth/system/QtBluetoothCentral.h"
#include "tests/support/EventLoop.h"

#include <gmock/gmock.h>

namespace peliko::test {

void BluezBackendFixture::SetUp() { qunsetenv("PELIKO_VIRTUAL_RADIO"); }

void BluezBackendFixture::TearDown() {
    if (central_) {
        // Detaches the recorder so that no callback reaches it while the fixture is being taken
        // down. A test may end without having made a central.
        central_->setDelegate(nullptr);
    }
}

void BluezBackendFixture::makeCentral() {
    central_ = makeBluetoothCentral();
    ASSERT_NE(dynamic_cast<system::QtBluetoothCentral*>(central_.get()), nullptr);
    central_->setDelegate(&recorder_);
}

// One wait can bring in several lines. They are moved to lines_ and read_ marks the next one, so
// the rest are handed out by later calls without waiting.
std::string BluezBackendFixture::next() {
    const bool arrived = waitUntil([&] {
        for (std::string& line : recorder_.take()) {
            lines_.push_back(std::move(line));
        }
        return lines_.size() > read_;
    });
    return arrived ? lines_[read_++] : std::string("(nothing within the deadline)");
}

// Skips advertisements, which can arrive between other reports during a scan. The deadline text
// does not start with "discovered", so the loop ends on silence.
std::string BluezBackendFixture::nextReport() {
    std::string line = next();
    while (line.starts_with("discovered")) {
        line = next();
    }
    return line;
}

// Lines before the match are dropped for good. The search ends when next() runs into its deadline.
std::string BluezBackendFixture::nextStartingWith(std::string_view prefix) {
    for (std::string line = next(); line.find("(nothing") != 0; line = next()) {
        if (line.starts_with(prefix)) {
            return line;
        }
    }
    return "(no line starting with " + std::string(prefix) + ")";
}

PeripheralPtr BluezBackendFixture::discoverOne() {
    makeCentral();
    EXPECT_EQ(next(), "state poweredOn");
    central_->scanForPeripherals(std::nullopt);
    EXPECT_THAT(nextStartingWith("discovered"), testing::StartsWith("discovered"));
    central_->stopScan();
    const PeripheralPtr peripheral = recorder_.lastPeripheral();
    if (peripheral) {
        // Peripheral callbacks go to a delegate of their own; without this the service and
        // characteristic lines would not be recorded.
        peripheral->setDelegate(&recorder_);
    }
    return peripheral;
}

CharacteristicPtr BluezBackendFixture::characteristicOf(const PeripheralPtr& peripheral, const std::string& uuid) {
    peripheral->discoverServices(std::nullopt);
    nextStartingWith("services");
    for (const ServicePtr& service : peripheral->services()) {
        peripheral->discoverCharacteristics(std::nullopt, service);
        // Waits for each answer before asking about the next service, so the search below sees the
        // characteristics of them all.
        nextStartingWith("characteristics");
    }
    for (const ServicePtr& service : peripheral->services()) {
        if (const auto found = service->characteristic(*BluetoothUuid::parse(uuid))) {
            return found;
        }
    }
    return nullptr;
}

BridgedPrinter::BridgedPrinter(MockBluez& mock, simulator::PrinterRadioSettings radio)
    : printer_(std::move(radio), {}, Scheduler::shared()), server_(Scheduler::shared()) {
    server_.addPeripheral(printer_);
    const QString socket = folder_.filePath(QStringLiteral("radio"));
    // The server has to be listening before the mock is pointed at the socket.
    EXPECT_TRUE(server_.listen(socket));
    mock.bridgeRadio(socket);
}

} // namespace peliko::test
