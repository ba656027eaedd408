#pragma once

#include "platform/bluetooth/BluetoothPeripheral.h"
#include "platform/bluetooth/virtualradio/RadioMessages.h"

#include <memory>

namespace peliko::radio {

class VirtualRadioLink;

// A peripheral reached through the virtual radio. Its central passes it the
// radio's answers that name it; requests go straight to the radio.
class VirtualRadioPeripheral final : public BluetoothPeripheral {
public:
    VirtualRadioPeripheral(const BluetoothUuid& identifier, std::weak_ptr<VirtualRadioLink> link);

    void discoverServices(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) override;
    void discoverCharacteristics(const std::optional<std::vector<BluetoothUuid>>& characteristicUuids,
                                 const ServicePtr& service) override;
    void setNotifyValue(bool enabled, const CharacteristicPtr& characteristic) override;
    void readValue(const CharacteristicPtr& characteristic) override;
    void writeValue(const std::vector<std::uint8_t>& data, const CharacteristicPtr& characteristic,
                    WriteType type) override;

    // From the central.
    void heardName(const std::optional<std::string>& name);
    void connectionRequested();
    void cancelRequested();
    void connectionOpened(std::uint16_t mtu);
    // The connection is gone, or never came: state disconnected, services forgotten.
    void connectionEnded();

    void handle(const ServicesMessage& message);
    void handle(const NotifyStateMessage& message);
    void handle(const ValueMessage& message);
    void handle(const WrittenMessage& message);
    void handle(const NameMessage& message);

private:
    std::shared_ptr<VirtualRadioPeripheral> self();
    std::optional<AttributePath> pathOf(const CharacteristicPtr& characteristic) const;
    CharacteristicPtr characteristicAt(const AttributePath& path) const;
    void send(const RadioCommand& command) const;

    std::weak_ptr<VirtualRadioLink> link_;
    // The whole attribute table of the last discovery; services() shows the
    // part that was asked for.
    std::vector<ServiceDescription> attributeTable_;
    std::optional<std::vector<BluetoothUuid>> serviceFilter_;
};

} // namespace peliko::radio
