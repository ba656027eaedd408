#pragma once

#include "platform/bluetooth/BluetoothCentral.h"
#include "tests/platform/bluetooth/BluetoothRecorder.h"
#include "tests/support/bluez/MockBluez.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace peliko::test {

inline constexpr const char* kFirstPrintService = "0000E0FF-3C17-D293-8E48-14FE2E4DA212";
inline constexpr const char* kSecondPrintService = "70954782-2D83-473D-9E5F-81E1D02D5273";

// The system backend as the application makes it, on this test's own bus
// with the mock BlueZ (with-mock-bluez), its callbacks recorded as lines.
class BluezBackendFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void makeCentral();
    // Waits for the next callback line.
    std::string next();
    // Waits for the next callback line that is not a peripheral heard again.
    std::string nextReport();
    // Waits for a callback line that starts with `prefix`, skipping others.
    std::string nextStartingWith(std::string_view prefix);
    // The central on, a scan of every peripheral, and the first one heard
    // (none when nothing is heard).
    PeripheralPtr discoverOne();
    // Resolves the peripheral's table and finds one characteristic in it.
    CharacteristicPtr characteristicOf(const PeripheralPtr& peripheral, const std::string& uuid);

    MockBluez mock_;
    BluetoothRecorder recorder_;
    std::vector<std::string> lines_;
    std::size_t read_ = 0;
    std::unique_ptr<BluetoothCentral> central_;
};

// The simulated printer on a virtual radio in this process, put in range of
// the mock adapter through the radio bridge.
class BridgedPrinter {
public:
    BridgedPrinter(MockBluez& mock, simulator::PrinterRadioSettings radio);

    simulator::SimulatedPrinter& printer() { return printer_; }
    simulator::RadioServer& server() { return server_; }

private:
    QTemporaryDir folder_;
    simulator::SimulatedPrinter printer_;
    simulator::RadioServer server_;
};

} // namespace peliko::test
