/*
 * Turns requests on a peripheral into commands for the radio link, and the radio's answers into
 * state changes and delegate calls. A service discovery fills the attribute table, and the service
 * and characteristic objects are built from it. Later requests name an attribute by its path, and
 * answers are matched back to the objects by the same path. So services come first, then
 * characteristics, and only then can a read, write or notify answer be delivered. The link is held
 * weakly: once it is gone, requests send nothing.
 */
#include "VirtualRadioPeripheral.h"

#include "platform/bluetooth/BluetoothLogging.h"
#include "platform/bluetooth/virtualradio/VirtualRadioLink.h"

#include <algorithm>

namespace peliko::radio {
namespace {

// An absent filter lets every UUID through, while a present but empty one lets none through.
bool listed(const std::optional<std::vector<BluetoothUuid>>& filter, const BluetoothUuid& uuid) {
    return !filter || std::find(filter->begin(), filter->end(), uuid) != filter->end();
}

} // namespace

VirtualRadioPeripheral::VirtualRadioPeripheral(const BluetoothUuid& identifier, std::weak_ptr<VirtualRadioLink> link)
    : BluetoothPeripheral(identifier), link_(std::move(link)) {}

// shared_from_this() needs a shared_ptr that already owns the object, so this cannot be used in
// the constructor.
std::shared_ptr<VirtualRadioPeripheral> VirtualRadioPeripheral::self() {
    return std::static_pointer_cast<VirtualRadioPeripheral>(shared_from_this());
}

// The lock keeps the link alive during the call. With the link gone the command is dropped and the
// delegate is not told.
void VirtualRadioPeripheral::send(const RadioCommand& command) const {
    if (const auto link = link_.lock()) {
        link->send(command);
    }
}

void VirtualRadioPeripheral::discoverServices(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) {
    // The command carries only the identifier, so the filter waits here until the ServicesMessage
    // arrives. A second call before that replaces it for both answers.
    serviceFilter_ = serviceUuids;
    send(DiscoverCommand{identifier()});
}

void VirtualRadioPeripheral::discoverCharacteristics(
    const std::optional<std::vector<BluetoothUuid>>& characteristicUuids, const ServicePtr& service) {
    const auto link = link_.lock();
    if (!link || !service) {
        return;
    }
    // The radio gave the whole table with the services; only the callback
    // is left to come, later, as it would from a radio.
    link->post([weak = std::weak_ptr(self()), service, characteristicUuids] {
        // The peripheral is held weakly, so a pending callback does not keep it alive. The service
        // is held strongly and stays valid even if the connection has ended meanwhile.
        const auto peripheral = weak.lock();
        if (!peripheral) {
            return;
        }
        // The table is read when the callback runs, not when the request was made. If the
        // connection ended in between, the table is empty and the delegate gets the error below.
        const auto& table = peripheral->attributeTable_;
        const auto description = std::find_if(table.begin(), table.end(),
                                               [&](const auto& entry) { return entry.uuid == service->uuid(); });
        BluetoothError error;
        if (description == table.end()) {
            error = "the service is not on the peripheral";
        } else {
            std::vector<CharacteristicPtr> characteristics;
            // A requested UUID that the table lacks is simply left out, without an error. The
            // objects are new on each discovery, so values and notify flags of earlier ones are
            // not carried over.
            for (const CharacteristicDescription& characteristic : description->characteristics) {
                if (listed(characteristicUuids, characteristic.uuid)) {
                    characteristics.push_back(
                        std::make_shared<GattCharacteristic>(characteristic.uuid, characteristic.properties, service));
                }
            }
            service->setCharacteristics(std::move(characteristics));
        }
        if (auto* delegate = peripheral->delegate()) {
            delegate->peripheralDidDiscoverCharacteristics(peripheral, service, error);
        }
    });
}

// A null characteristic and one whose service is gone both give nullopt; the callers then send
// nothing and the delegate gets no callback.
std::optional<AttributePath> VirtualRadioPeripheral::pathOf(const CharacteristicPtr& characteristic) const {
    const auto service = characteristic ? characteristic->service() : nullptr;
    if (!service) {
        qCWarning(lcPelikoRadio) << "a characteristic without its service; nothing sent";
        return std::nullopt;
    }
    return AttributePath{identifier(), service->uuid(), characteristic->uuid()};
}

// This only asks. The characteristic's notifying flag changes when the NotifyStateMessage comes
// back without an error.
void VirtualRadioPeripheral::setNotifyValue(bool enabled, const CharacteristicPtr& characteristic) {
    if (const auto path = pathOf(characteristic)) {
        send(SetNotifyCommand{*path, enabled});
    }
}

void VirtualRadioPeripheral::readValue(const CharacteristicPtr& characteristic) {
    if (const auto path = pathOf(characteristic)) {
        send(ReadCommand{*path});
    }
}

void VirtualRadioPeripheral::writeValue(const std::vector<std::uint8_t>& data, const CharacteristicPtr& characteristic,
                                        WriteType type) {
    if (const auto path = pathOf(characteristic)) {
        send(WriteCommand{*path, data, type == WriteType::withResponse});
    }
}

// An absent name leaves the known one in place, unlike a NameMessage, whose name is set
// unconditionally.
void VirtualRadioPeripheral::heardName(const std::optional<std::string>& name) {
    if (name) {
        setName(name);
    }
}

void VirtualRadioPeripheral::connectionRequested() {
    // Only a disconnected peripheral moves to connecting, but the command goes out in any state.
    if (state() == PeripheralState::disconnected) {
        setState(PeripheralState::connecting);
    }
    send(ConnectCommand{identifier()});
}

void VirtualRadioPeripheral::cancelRequested() {
    // A pending attempt counts as disconnected at once, while an open connection stays in
    // disconnecting until connectionEnded(). In the other two states there is nothing to cancel
    // and no command is sent.
    switch (state()) {
    case PeripheralState::connecting:
        setState(PeripheralState::disconnected);
        break;
    case PeripheralState::connected:
        setState(PeripheralState::disconnecting);
        break;
    case PeripheralState::disconnected:
    case PeripheralState::disconnecting:
        return;
    }
    send(CancelCommand{identifier()});
}

void VirtualRadioPeripheral::connectionOpened(std::uint16_t mtu) {
    setState(PeripheralState::connected);
    // An ATT write spends three bytes of the MTU on its opcode and handle, so an MTU of 23 leaves
    // 20. The test keeps the unsigned subtraction from wrapping for an MTU below 3.
    setMaximumWriteValueLength(mtu > 3 ? mtu - 3u : 0u);
}

void VirtualRadioPeripheral::connectionEnded() {
    setState(PeripheralState::disconnected);
    // The flags are cleared before the services are dropped, because callers may still hold these
    // characteristics and would otherwise see them as notifying.
    for (const ServicePtr& service : services()) {
        for (const CharacteristicPtr& characteristic : service->characteristics()) {
            characteristic->setNotifying(false);
        }
    }
    setServices({});
    attributeTable_.clear();
}

void VirtualRadioPeripheral::handle(const ServicesMessage& message) {
    // A failed discovery also empties the table and services of an earlier one.
    attributeTable_ = message.error ? std::vector<ServiceDescription>{} : message.services;
    std::vector<ServicePtr> services;
    // The filter narrows the objects, not the table: with A and B in the table and a filter of B,
    // one service is made and both entries stay.
    for (const ServiceDescription& description : attributeTable_) {
        if (listed(serviceFilter_, description.uuid)) {
            services.push_back(std::make_shared<GattService>(description.uuid));
        }
    }
    setServices(std::move(services));
    if (auto* delegate = this->delegate()) {
        delegate->peripheralDidDiscoverServices(self(), message.error);
    }
}

CharacteristicPtr VirtualRadioPeripheral::characteristicAt(const AttributePath& path) const {
    for (const ServicePtr& service : services()) {
        if (service->uuid() == path.service) {
            // The search goes on when a matching service lacks the characteristic, since a
            // peripheral may have several services with the same UUID.
            if (auto characteristic = service->characteristic(path.characteristic)) {
                return characteristic;
            }
        }
    }
    qCWarning(lcPelikoRadio) << "dropped an answer for an undiscovered characteristic"
                             << path.characteristic.toShortestString().c_str();
    return nullptr;
}

void VirtualRadioPeripheral::handle(const NotifyStateMessage& message) {
    const auto characteristic = characteristicAt(message.path);
    if (!characteristic) {
        return;
    }
    // On an error the flag keeps its previous state, but the delegate still hears of the failure.
    if (!message.error) {
        characteristic->setNotifying(message.notifying);
    }
    if (auto* delegate = this->delegate()) {
        delegate->peripheralDidUpdateNotificationState(self(), characteristic, message.error);
    }
}

void VirtualRadioPeripheral::handle(const ValueMessage& message) {
    const auto characteristic = characteristicAt(message.path);
    if (!characteristic) {
        return;
    }
    // The value is stored before the delegate is called, so the delegate can read it from the
    // characteristic. An answer without data leaves the old value.
    if (message.data) {
        characteristic->setValue(*message.data);
    }
    if (auto* delegate = this->delegate()) {
        delegate->peripheralDidUpdateValue(self(), characteristic, message.error);
    }
}

void VirtualRadioPeripheral::handle(const WrittenMessage& message) {
    const auto characteristic = characteristicAt(message.path);
    if (!characteristic) {
        return;
    }
    if (auto* delegate = this->delegate()) {
        delegate->peripheralDidWriteValue(self(), characteristic, message.error);
    }
}

void VirtualRadioPeripheral::handle(const NameMessage& message) {
    setName(message.name);
    if (auto* delegate = this->delegate()) {
        delegate->peripheralDidUpdateName(self());
    }
}

} // namespace peliko::radio
