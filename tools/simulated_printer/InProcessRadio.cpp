/*
 * Joins the link's Bluetooth calls directly to the simulated printer. Connecting, discovering and
 * writing act at once, while the delegate hears of the outcome in a task queued with zero delay;
 * notifyNow() alone calls it directly. Replies come back through notify(), which looks for its
 * target among the discovered services. A caller therefore connects, discovers services, then
 * characteristics, and turns notifications on before a reply can reach it.
 */
#include "InProcessRadio.h"

#include <algorithm>

namespace peliko::simulator {
namespace {

// No list means no filter, while a list that is present but empty matches nothing.
bool isListed(const std::optional<std::vector<BluetoothUuid>>& wanted, const BluetoothUuid& uuid) {
    return !wanted || std::find(wanted->begin(), wanted->end(), uuid) != wanted->end();
}

} // namespace

InProcessPeripheral::InProcessPeripheral(SimulatedPrinter& printer, Scheduler& scheduler)
    : BluetoothPeripheral(printer.identifier()), printer_(printer), scheduler_(scheduler) {
    setName(printer.advertisement().name);
}

// The task holds only a weak pointer, so queued callbacks do not keep the peripheral alive and
// fall away once it is gone. That needs a peripheral owned by a shared_ptr. The delegate is looked
// up when the task runs: one set after the call is still told, one cleared is not.
void InProcessPeripheral::later(
    std::function<void(BluetoothPeripheralDelegate& delegate, const PeripheralPtr& self)> report) {
    scheduler_.schedule(Scheduler::Duration::zero(),
                        [weak = weak_from_this(), report = std::move(report)] {
                            const PeripheralPtr self = weak.lock();
                            auto* peripheral = static_cast<InProcessPeripheral*>(self.get());
                            if (peripheral && peripheral->delegate()) {
                                report(*peripheral->delegate(), self);
                            }
                        });
}

void InProcessPeripheral::connect() {
    setState(PeripheralState::connected);
    // Three bytes of each packet go to the ATT header, so an MTU of 185 leaves 182 for a value.
    setMaximumWriteValueLength(printer_.mtu() - 3u);
    printer_.connected(*this);
}

void InProcessPeripheral::disconnect() {
    if (state() == PeripheralState::disconnected) {
        return;
    }
    // The state changes before the printer is told, so a drop() made from inside that call would
    // return at the check above.
    setState(PeripheralState::disconnected);
    printer_.disconnected();
}

// Each discovery builds new service objects without characteristics, and notify() searches these.
// After a second discovery the characteristics must be discovered and notifications turned on
// again.
void InProcessPeripheral::discoverServices(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) {
    std::vector<ServicePtr> services;
    for (const radio::ServiceDescription& description : printer_.attributeTable()) {
        if (isListed(serviceUuids, description.uuid)) {
            services.push_back(std::make_shared<GattService>(description.uuid));
        }
    }
    setServices(std::move(services));
    later([](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& self) {
        delegate.peripheralDidDiscoverServices(self, std::nullopt);
    });
}

// A service whose UUID is not in the printer's table keeps the characteristics it had, and the
// discovery is still reported without an error.
void InProcessPeripheral::discoverCharacteristics(const std::optional<std::vector<BluetoothUuid>>& characteristicUuids,
                                                 const ServicePtr& service) {
    for (const radio::ServiceDescription& description : printer_.attributeTable()) {
        if (description.uuid != service->uuid()) {
            continue;
        }
        std::vector<CharacteristicPtr> characteristics;
        for (const radio::CharacteristicDescription& characteristic : description.characteristics) {
            if (isListed(characteristicUuids, characteristic.uuid)) {
                characteristics.push_back(
                    std::make_shared<GattCharacteristic>(characteristic.uuid, characteristic.properties, service));
            }
        }
        service->setCharacteristics(std::move(characteristics));
    }
    later([service](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& self) {
        delegate.peripheralDidDiscoverCharacteristics(self, service, std::nullopt);
    });
}

void InProcessPeripheral::setNotifyValue(bool enabled, const CharacteristicPtr& characteristic) {
    characteristic->setNotifying(enabled);
    later([characteristic](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& self) {
        delegate.peripheralDidUpdateNotificationState(self, characteristic, std::nullopt);
    });
}

// The value is read now but stored in the characteristic only when the callback runs. A failed
// read leaves the earlier value in place and passes an error with it.
void InProcessPeripheral::readValue(const CharacteristicPtr& characteristic) {
    const auto service = characteristic->service();
    const auto value = service ? printer_.read(service->uuid(), characteristic->uuid()) : std::nullopt;
    later([characteristic, value](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& self) {
        BluetoothError error;
        if (value) {
            characteristic->setValue(*value);
        } else {
            error = "the characteristic has no value";
        }
        delegate.peripheralDidUpdateValue(self, characteristic, error);
    });
}

// The write type makes no difference: no completion is reported, and a write without a connection
// or a service is dropped in silence. The interceptor is asked last, so it sees only writes that
// would otherwise go to the printer.
void InProcessPeripheral::writeValue(const std::vector<std::uint8_t>& data, const CharacteristicPtr& characteristic,
                                     WriteType) {
    const auto service = characteristic->service();
    if (state() != PeripheralState::connected || !service || (writeInterceptor_ && writeInterceptor_(data))) {
        return;
    }
    printer_.write(service->uuid(), characteristic->uuid(), data);
}

CharacteristicPtr InProcessPeripheral::characteristicOf(const BluetoothUuid& service,
                                                       const BluetoothUuid& characteristic) const {
    for (const ServicePtr& candidate : services()) {
        if (candidate->uuid() == service) {
            return candidate->characteristic(characteristic);
        }
    }
    return nullptr;
}

CharacteristicPtr InProcessPeripheral::notifyingCharacteristic() const {
    for (const ServicePtr& service : services()) {
        for (const CharacteristicPtr& characteristic : service->characteristics()) {
            if (characteristic->isNotifying()) {
                return characteristic;
            }
        }
    }
    return nullptr;
}

// With nothing notifying, this clears an earlier hold, and notifyNow() then does nothing.
void InProcessPeripheral::holdNotification(const Bytes& value) {
    heldNotification_ = notifyingCharacteristic();
    if (heldNotification_) {
        heldNotification_->setValue(value);
    }
}

// The hold stays in place, so repeated calls deliver again whatever value the characteristic has
// by then.
void InProcessPeripheral::notifyNow() {
    if (heldNotification_ && delegate()) {
        delegate()->peripheralDidUpdateValue(shared_from_this(), heldNotification_, std::nullopt);
    }
}

void InProcessPeripheral::notify(const RadioPeripheral&, const BluetoothUuid& service,
                                 const BluetoothUuid& characteristic, const radio::ByteArray& value) {
    const CharacteristicPtr target = characteristicOf(service, characteristic);
    if (!target || !target->isNotifying()) {
        return;
    }
    // A filter may return no notification, which loses the reply, or several, which split or
    // repeat it; each gets a task of its own.
    for (Bytes& notification : replyFilter_ ? replyFilter_(value) : std::vector<Bytes>{value}) {
        later([target, notification = std::move(notification)](BluetoothPeripheralDelegate& delegate,
                                                               const PeripheralPtr& self) {
            // Set here and not when queued: the notifications share one characteristic, and with
            // two waiting the first callback would otherwise read the second's value.
            target->setValue(notification);
            delegate.peripheralDidUpdateValue(self, target, std::nullopt);
        });
    }
}

void InProcessPeripheral::drop(const RadioPeripheral&, const std::string&) { disconnect(); }

InProcessCentral::InProcessCentral(std::shared_ptr<InProcessPeripheral> peripheral, const SimulatedPrinter& printer,
                                   Scheduler& scheduler)
    : peripheral_(std::move(peripheral)), printer_(printer), scheduler_(scheduler) {
    // Queued, so that a delegate set after construction still hears the first state.
    later([this](BluetoothCentralDelegate& delegate) { delegate.centralDidUpdateState(*this); });
}

void InProcessCentral::later(std::function<void(BluetoothCentralDelegate& delegate)> report) {
    // The central outlives the scheduler's work: both end with the input.
    scheduler_.schedule(Scheduler::Duration::zero(), [this, report = std::move(report)] {
        if (delegate()) {
            report(*delegate());
        }
    });
}

// The advertisement is taken now, but whether to report it is decided when the task runs, so
// stopScan() in between silences it. Scan, stop and scan again before the tasks run gives two
// reports. The service filter is not applied.
void InProcessCentral::scanForPeripherals(const std::optional<std::vector<BluetoothUuid>>&) {
    isScanning_ = true;
    const radio::AdvertisementMessage heard = printer_.advertisement();
    later([this, heard](BluetoothCentralDelegate& delegate) {
        if (isScanning_) {
            delegate.centralDidDiscover(*this, peripheral_, Advertisement{heard.localName, heard.connectable, heard.services},
                                        heard.rssi);
        }
    });
}

void InProcessCentral::connect(const PeripheralPtr& peripheral) {
    if (peripheral != peripheral_) {
        return;
    }
    peripheral_->connect();
    later([this](BluetoothCentralDelegate& delegate) { delegate.centralDidConnect(*this, peripheral_); });
}

void InProcessCentral::cancelPeripheralConnection(const PeripheralPtr& peripheral) {
    // A link the printer dropped is already down here, so cancelling it brings no
    // centralDidDisconnect.
    if (peripheral != peripheral_ || peripheral_->state() == PeripheralState::disconnected) {
        return;
    }
    peripheral_->disconnect();
    later([this](BluetoothCentralDelegate& delegate) {
        delegate.centralDidDisconnect(*this, peripheral_, std::nullopt);
    });
}

PeripheralPtr InProcessCentral::retrievePeripheral(const BluetoothUuid& identifier) const {
    return identifier == peripheral_->identifier() ? peripheral_ : nullptr;
}

} // namespace peliko::simulator
