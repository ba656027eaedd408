/*
 * Acts as the Bluetooth central by exchanging messages with a radio process over the link. Scan
 * and connect requests are taken only while the adapter is on; events come back through handle(),
 * where std::visit picks the overload for their kind. Adapter, scan and connection events are
 * judged here and passed to the delegate, while services, values, notifications and names go on to
 * the peripheral concerned. Connection events and requests count only for peripherals in the list,
 * which advertisements heard during a scan fill.
 */
#include "VirtualRadioCentral.h"

#include "platform/bluetooth/BluetoothLogging.h"
#include "platform/bluetooth/virtualradio/VirtualRadioLink.h"
#include "platform/bluetooth/virtualradio/VirtualRadioPeripheral.h"

#include <algorithm>

namespace peliko::radio {
namespace {

// False when either list is empty, so a filter without UUIDs lets no advertisement through.
bool advertisesAny(const std::vector<BluetoothUuid>& advertised, const std::vector<BluetoothUuid>& wanted) {
    return std::any_of(advertised.begin(), advertised.end(), [&wanted](const BluetoothUuid& uuid) {
        return std::find(wanted.begin(), wanted.end(), uuid) != wanted.end();
    });
}

} // namespace

// A lost link is treated as the adapter state becoming unknown, so changeState() ends the scan and
// the connections as it does when the adapter goes off.
VirtualRadioCentral::VirtualRadioCentral(const QString& socketPath, Scheduler& scheduler)
    : link_(std::make_shared<VirtualRadioLink>(
          socketPath, scheduler,
          VirtualRadioLink::Callbacks{[this](const RadioEvent& event) { handle(event); },
                                      [this] { changeState(CentralState::unknown); }})) {}

VirtualRadioCentral::~VirtualRadioCentral() = default;

bool VirtualRadioCentral::isOn(const char* request) const {
    if (state_ == CentralState::poweredOn) {
        return true;
    }
    qCDebug(lcPelikoRadio) << request << "while the adapter is" << toString(state_).data() << "- ignored";
    return false;
}

void VirtualRadioCentral::scanForPeripherals(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) {
    if (!isOn("scan")) {
        return;
    }
    // Kept because advertisements are filtered here too, whatever the radio sends. A second call
    // replaces the filter and sends a new command.
    scanFilter_ = serviceUuids;
    scanning_ = true;
    link_->send(ScanCommand{serviceUuids});
}

void VirtualRadioCentral::stopScan() {
    // No isOn() check is needed: scanning_ is set only while the adapter is on, and changeState()
    // clears it when that ends.
    if (!scanning_) {
        return;
    }
    scanning_ = false;
    link_->send(StopScanCommand{});
}

std::shared_ptr<VirtualRadioPeripheral> VirtualRadioCentral::known(const BluetoothUuid& identifier) const {
    const auto found = std::find_if(peripherals_.begin(), peripherals_.end(),
                                    [&identifier](const auto& peripheral) { return peripheral->identifier() == identifier; });
    return found == peripherals_.end() ? nullptr : *found;
}

// Gives the listed object behind the pointer, which spares a cast. Null, an unknown identifier, or
// a different object with a known identifier all give nullptr.
std::shared_ptr<VirtualRadioPeripheral> VirtualRadioCentral::ours(const PeripheralPtr& peripheral) const {
    auto virtualPeripheral = peripheral ? known(peripheral->identifier()) : nullptr;
    return virtualPeripheral == peripheral ? virtualPeripheral : nullptr;
}

void VirtualRadioCentral::connect(const PeripheralPtr& peripheral) {
    const auto target = ours(peripheral);
    if (!target || !isOn("connect")) {
        return;
    }
    target->connectionRequested();
}

// Unlike connect(), this does not ask isOn(), so a cancel reaches the peripheral in any adapter
// state.
void VirtualRadioCentral::cancelPeripheralConnection(const PeripheralPtr& peripheral) {
    if (const auto target = ours(peripheral)) {
        target->cancelRequested();
    }
}

PeripheralPtr VirtualRadioCentral::retrievePeripheral(const BluetoothUuid& identifier) const {
    return known(identifier);
}

void VirtualRadioCentral::changeState(CentralState state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    // This path does not call centralDidDisconnect; the delegate gets the state change, after the
    // scan flag and the peripherals have been updated. A scan does not resume when the adapter
    // comes back and must be requested again.
    if (state != CentralState::poweredOn) {
        scanning_ = false;
        for (const auto& peripheral : peripherals_) {
            peripheral->connectionEnded();
        }
    }
    if (auto* delegate = this->delegate()) {
        delegate->centralDidUpdateState(*this);
    }
}

// Each alternative of RadioEvent needs its own overload: one without would convert back to
// RadioEvent and call this method again without end.
void VirtualRadioCentral::handle(const RadioEvent& event) {
    std::visit([this](const auto& message) { handle(message); }, event);
}

void VirtualRadioCentral::handle(const StateMessage& message) { changeState(message.state); }

void VirtualRadioCentral::handle(const AdvertisementMessage& message) {
    // Advertisements still on their way when the scan stops are dropped here.
    if (!scanning_ || (scanFilter_ && !advertisesAny(message.services, *scanFilter_))) {
        return;
    }
    auto peripheral = known(message.peripheral);
    if (!peripheral) {
        // Created at the first advertisement that passes the filter, then reused and never taken
        // off the list, so a pointer handed to the delegate keeps passing ours().
        peripheral = std::make_shared<VirtualRadioPeripheral>(message.peripheral, link_);
        peripherals_.push_back(peripheral);
    }
    peripheral->heardName(message.name);
    if (auto* delegate = this->delegate()) {
        delegate->centralDidDiscover(*this, peripheral, Advertisement{message.localName, message.connectable, message.services},
                                     message.rssi);
    }
}

void VirtualRadioCentral::handle(const ConnectedMessage& message) {
    const auto peripheral = known(message.peripheral);
    // A repeated message for an open connection is accepted and reported again; in any other
    // state, such as disconnecting, it is dropped.
    if (!peripheral || (peripheral->state() != PeripheralState::connecting &&
                        peripheral->state() != PeripheralState::connected)) {
        qCWarning(lcPelikoRadio) << "dropped a connection nobody asked for:" << message.peripheral.toString().c_str();
        return;
    }
    peripheral->connectionOpened(message.mtu);
    if (auto* delegate = this->delegate()) {
        delegate->centralDidConnect(*this, peripheral);
    }
}

void VirtualRadioCentral::handle(const ConnectFailedMessage& message) {
    const auto peripheral = known(message.peripheral);
    if (!peripheral || peripheral->state() != PeripheralState::connecting) {
        qCWarning(lcPelikoRadio) << "dropped a failure of no pending connection:" << message.peripheral.toString().c_str();
        return;
    }
    peripheral->connectionEnded();
    if (auto* delegate = this->delegate()) {
        delegate->centralDidFailToConnect(*this, peripheral, message.error);
    }
}

void VirtualRadioCentral::handle(const DisconnectedMessage& message) {
    const auto peripheral = known(message.peripheral);
    // While a peripheral is still connecting this message is dropped; the failure of a pending
    // connection has to come as ConnectFailedMessage.
    if (!peripheral || (peripheral->state() != PeripheralState::connected &&
                        peripheral->state() != PeripheralState::disconnecting)) {
        qCWarning(lcPelikoRadio) << "dropped the end of no connection:" << message.peripheral.toString().c_str();
        return;
    }
    // Done before the delegate is told, so that a connect() made from its callback is not undone
    // afterwards.
    peripheral->connectionEnded();
    if (auto* delegate = this->delegate()) {
        delegate->centralDidDisconnect(*this, peripheral, message.error);
    }
}

// Unlike an advertisement, a message for an unknown identifier creates no peripheral.
template <typename PeripheralMessage>
void VirtualRadioCentral::forward(const BluetoothUuid& identifier, const PeripheralMessage& message) {
    if (const auto peripheral = known(identifier)) {
        peripheral->handle(message);
    } else {
        qCWarning(lcPelikoRadio) << "dropped a message for an unknown peripheral:" << identifier.toString().c_str();
    }
}

void VirtualRadioCentral::handle(const ServicesMessage& message) { forward(message.peripheral, message); }
void VirtualRadioCentral::handle(const NotifyStateMessage& message) { forward(message.path.peripheral, message); }
void VirtualRadioCentral::handle(const ValueMessage& message) { forward(message.path.peripheral, message); }
void VirtualRadioCentral::handle(const WrittenMessage& message) { forward(message.path.peripheral, message); }
void VirtualRadioCentral::handle(const NameMessage& message) { forward(message.peripheral, message); }

} // namespace peliko::radio
