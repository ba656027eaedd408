#pragma once

#include "platform/bluetooth/BluetoothCentral.h"
#include "protocol/Bytes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace peliko::test {

// A small application for the simulated printer's tests: it finds the
// printer through a central, connects, switches the notifications on and
// exchanges frames, each written in pieces of the connection's write length.
class PrinterClient final : public BluetoothCentralDelegate, public BluetoothPeripheralDelegate {
public:
    // Lets the event loop (or virtual time) run until the condition holds; false when it never does.
    using Wait = std::function<bool(const std::function<bool()>&)>;

    PrinterClient(BluetoothCentral& central, Wait wait);

    // Scans for the printer, connects and switches its notifications on.
    bool open();
    // Writes a frame and waits for the next notification.
    std::optional<Bytes> exchange(const Bytes& frame);
    // Writes without waiting, in pieces of the write length unless told otherwise.
    void write(const Bytes& frame, std::size_t pieceLength = 0);

    const PeripheralPtr& printer() const { return printer_; }
    const CharacteristicPtr& notifyCharacteristic() const { return notify_; }
    std::vector<Bytes>& notifications() { return notifications_; }
    // Every callback that was not part of the conversation, as text.
    std::vector<std::string>& events() { return events_; }
    std::optional<std::string> deviceInformation(std::uint16_t characteristic);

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

private:
    BluetoothCentral& central_;
    Wait wait_;
    PeripheralPtr printer_;
    ServicePtr information_;
    CharacteristicPtr write_;
    CharacteristicPtr notify_;
    std::size_t servicesPending_ = 0;
    bool discovered_ = false;
    std::vector<Bytes> notifications_;
    std::vector<std::string> events_;
};

} // namespace peliko::test
