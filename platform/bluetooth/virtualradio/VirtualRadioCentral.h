#pragma once

#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/bluetooth/virtualradio/RadioMessages.h"
#include "platform/dispatch/Scheduler.h"

#include <QString>

#include <memory>
#include <vector>

namespace peliko::radio {

class VirtualRadioLink;
class VirtualRadioPeripheral;

// The central of the virtual radio: a process on a Unix-domain socket plays
// the adapter and every peripheral in range (the contract is in README.md
// beside this file). The central keeps one peripheral object per identifier;
// the radio's answers reach the delegates from the event loop.
class VirtualRadioCentral final : public BluetoothCentral {
public:
    // Connects at once and, while the socket is closed, every second on
    // `scheduler`, which must outlive the central.
    VirtualRadioCentral(const QString& socketPath, Scheduler& scheduler);
    ~VirtualRadioCentral() override;

    CentralState state() const override { return state_; }
    bool isScanning() const override { return scanning_; }
    void scanForPeripherals(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) override;
    void stopScan() override;
    void connect(const PeripheralPtr& peripheral) override;
    void cancelPeripheralConnection(const PeripheralPtr& peripheral) override;
    PeripheralPtr retrievePeripheral(const BluetoothUuid& identifier) const override;

private:
    void handle(const RadioEvent& event);
    void handle(const StateMessage& message);
    void handle(const AdvertisementMessage& message);
    void handle(const ConnectedMessage& message);
    void handle(const ConnectFailedMessage& message);
    void handle(const DisconnectedMessage& message);
    void handle(const ServicesMessage& message);
    void handle(const NotifyStateMessage& message);
    void handle(const ValueMessage& message);
    void handle(const WrittenMessage& message);
    void handle(const NameMessage& message);
    template <typename PeripheralMessage>
    void forward(const BluetoothUuid& identifier, const PeripheralMessage& message);

    void changeState(CentralState state);
    std::shared_ptr<VirtualRadioPeripheral> known(const BluetoothUuid& identifier) const;
    std::shared_ptr<VirtualRadioPeripheral> ours(const PeripheralPtr& peripheral) const;
    bool isOn(const char* request) const;

    CentralState state_ = CentralState::unknown;
    bool scanning_ = false;
    std::optional<std::vector<BluetoothUuid>> scanFilter_;
    std::vector<std::shared_ptr<VirtualRadioPeripheral>> peripherals_;
    std::shared_ptr<VirtualRadioLink> link_;
};

} // namespace peliko::radio
