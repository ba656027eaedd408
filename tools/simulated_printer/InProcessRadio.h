#pragma once

#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/Bytes.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peliko::simulator {

// The simulated printer as the Bluetooth peripheral the printer link sees,
// with no radio process and no socket in between: for programs that drive
// the link many times a second (a fuzz target, a benchmark). Every callback
// comes later through the scheduler, as a radio's would.
class InProcessPeripheral final : public BluetoothPeripheral, public PeripheralHost {
public:
    // What becomes of a reply: the notifications that go out for it.
    using ReplyFilter = std::function<std::vector<Bytes>(const Bytes& reply)>;
    // Sees every value written to the printer first; true keeps it from the printer.
    using WriteInterceptor = std::function<bool(const Bytes& written)>;

    InProcessPeripheral(SimulatedPrinter& printer, Scheduler& scheduler);

    void setReplyFilter(ReplyFilter filter) { replyFilter_ = std::move(filter); }
    void setWriteInterceptor(WriteInterceptor interceptor) { writeInterceptor_ = std::move(interceptor); }
    // For a caller that times the link's own work: puts `value` in the
    // notifying characteristic, where a radio puts a notification before its
    // callback, until the printer notifies anything else.
    void holdNotification(const Bytes& value);
    // Hands the held notification to the link at once, inside this call: the
    // Bluetooth layer's callback and nothing before it.
    void notifyNow();

    void discoverServices(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) override;
    void discoverCharacteristics(const std::optional<std::vector<BluetoothUuid>>& characteristicUuids,
                                 const ServicePtr& service) override;
    void setNotifyValue(bool enabled, const CharacteristicPtr& characteristic) override;
    void readValue(const CharacteristicPtr& characteristic) override;
    void writeValue(const std::vector<std::uint8_t>& data, const CharacteristicPtr& characteristic,
                    WriteType type) override;

    void notify(const RadioPeripheral& peripheral, const BluetoothUuid& service, const BluetoothUuid& characteristic,
                const radio::ByteArray& value) override;
    // The printer breaks the link: it is down, and no central hears of it.
    void drop(const RadioPeripheral& peripheral, const std::string& error) override;

    // The central's side of a connection.
    void connect();
    void disconnect();

private:
    CharacteristicPtr characteristicOf(const BluetoothUuid& service, const BluetoothUuid& characteristic) const;
    CharacteristicPtr notifyingCharacteristic() const;
    // Runs `report` with the delegate later, while this peripheral lives.
    void later(std::function<void(BluetoothPeripheralDelegate& delegate, const PeripheralPtr& self)> report);

    SimulatedPrinter& printer_;
    Scheduler& scheduler_;
    ReplyFilter replyFilter_;
    WriteInterceptor writeInterceptor_;
    CharacteristicPtr heldNotification_;
};

// The central that hears the one in-process printer and connects it.
class InProcessCentral final : public BluetoothCentral {
public:
    InProcessCentral(std::shared_ptr<InProcessPeripheral> peripheral, const SimulatedPrinter& printer,
                     Scheduler& scheduler);

    CentralState state() const override { return CentralState::poweredOn; }
    bool isScanning() const override { return isScanning_; }
    void scanForPeripherals(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) override;
    void stopScan() override { isScanning_ = false; }
    void connect(const PeripheralPtr& peripheral) override;
    void cancelPeripheralConnection(const PeripheralPtr& peripheral) override;
    PeripheralPtr retrievePeripheral(const BluetoothUuid& identifier) const override;

private:
    void later(std::function<void(BluetoothCentralDelegate& delegate)> report);

    std::shared_ptr<InProcessPeripheral> peripheral_;
    const SimulatedPrinter& printer_;
    Scheduler& scheduler_;
    bool isScanning_ = false;
};

} // namespace peliko::simulator
