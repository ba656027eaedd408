#pragma once

#include "platform/bluetooth/BluetoothCentral.h"

#include <string>
#include <utility>
#include <vector>

namespace peliko::test {

// Takes every callback of a central and its peripherals as one line of text
// ("connected", "value FFE1 6142... no error", ...) and fails the test when a
// callback arrives inside a call the test marked with whileCalling().
class BluetoothRecorder final : public BluetoothCentralDelegate, public BluetoothPeripheralDelegate {
public:
    // The lines recorded since the last take.
    std::vector<std::string> take() { return std::exchange(lines_, {}); }

    // Runs `call` as a call into the layer, during which no callback may come.
    template <typename Call>
    void whileCalling(Call&& call) {
        calling_ = true;
        call();
        calling_ = false;
    }

    PeripheralPtr lastPeripheral() const { return lastPeripheral_; }

    void centralDidUpdateState(BluetoothCentral& central) override;
    void centralDidDiscover(BluetoothCentral& central, const PeripheralPtr& peripheral,
                            const Advertisement& advertisement, int rssi) override;
    void centralDidConnect(BluetoothCentral& central, const PeripheralPtr& peripheral) override;
    void centralDidFailToConnect(BluetoothCentral& central, const PeripheralPtr& peripheral,
                                 const BluetoothError& error) override;
    void centralDidDisconnect(BluetoothCentral& central, const PeripheralPtr& peripheral,
                              const BluetoothError& error) override;

    void peripheralDidDiscoverServices(const PeripheralPtr& peripheral, const BluetoothError& error) override;
    void peripheralDidDiscoverCharacteristics(const PeripheralPtr& peripheral, const ServicePtr& service,
                                              const BluetoothError& error) override;
    void peripheralDidUpdateNotificationState(const PeripheralPtr& peripheral, const CharacteristicPtr& characteristic,
                                              const BluetoothError& error) override;
    void peripheralDidUpdateValue(const PeripheralPtr& peripheral, const CharacteristicPtr& characteristic,
                                  const BluetoothError& error) override;
    void peripheralDidWriteValue(const PeripheralPtr& peripheral, const CharacteristicPtr& characteristic,
                                 const BluetoothError& error) override;
    void peripheralDidUpdateName(const PeripheralPtr& peripheral) override;

private:
    void record(std::string line);

    std::vector<std::string> lines_;
    PeripheralPtr lastPeripheral_;
    bool calling_ = false;
};

// Upper-case hexadecimal digits without blanks.
std::string hexText(const std::vector<std::uint8_t>& bytes);

} // namespace peliko::test
