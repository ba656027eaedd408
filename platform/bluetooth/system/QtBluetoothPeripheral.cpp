/*
 * Carries out the GATT work of one remote device through Qt's controller and service objects. The
 * central opens the controller and calls connectionOpened(); after that service discovery fills
 * links_, and characteristic discovery attaches a Qt service object to a link. Each link ties a
 * layer service to that object and remembers one pending read, write and notification change, so
 * that Qt's answers can be matched to requests. Qt's signals are queued to context_ and look their
 * link up again on arrival, because connectionEnded() may have emptied links_ in between.
 */
#include "QtBluetoothPeripheral.h"

#include "platform/bluetooth/BluetoothLogging.h"
#include "platform/bluetooth/system/QtUuid.h"

#include <QLowEnergyConnectionParameters>
#include <QLowEnergyDescriptor>

#include <algorithm>

namespace peliko::system {
namespace {

// No filter lets every UUID through, while a filter that is present but empty lets none through.
bool listed(const std::optional<std::vector<BluetoothUuid>>& filter, const BluetoothUuid& uuid) {
    return !filter || std::find(filter->begin(), filter->end(), uuid) != filter->end();
}

// The braces hold two pointers, which cannot become bytes, so the vector's range constructor
// copies everything between them. An empty value gives an empty vector.
std::vector<std::uint8_t> bytesOf(const QByteArray& value) {
    return {reinterpret_cast<const std::uint8_t*>(value.constData()),
            reinterpret_cast<const std::uint8_t*>(value.constData()) + value.size()};
}

// The write length of a connection whose ATT MTU BlueZ has not told.
constexpr std::size_t kDefaultWriteLength = 20;

} // namespace

// The initializer already stores the device; the call to heard() is there to take over its name as
// well.
QtBluetoothPeripheral::QtBluetoothPeripheral(const BluetoothUuid& identifier, const QBluetoothDeviceInfo& device)
    : BluetoothPeripheral(identifier), device_(device) {
    heard(device);
}

QtBluetoothPeripheral::~QtBluetoothPeripheral() = default;

// Works only while a shared_ptr owns the peripheral, since shared_from_this() throws otherwise;
// the constructor must therefore not reach it.
std::shared_ptr<QtBluetoothPeripheral> QtBluetoothPeripheral::self() {
    return std::static_pointer_cast<QtBluetoothPeripheral>(shared_from_this());
}

// Queues the report, so a caller never gets its callback from inside its own request. The weak
// pointer keeps a waiting report from prolonging the peripheral's life, and the delegate is looked
// up when the report runs: one set in the meantime is told, one removed is not.
void QtBluetoothPeripheral::later(std::function<void(BluetoothPeripheralDelegate&, const PeripheralPtr&)> report) {
    QMetaObject::invokeMethod(&context_, [weak = std::weak_ptr(self()), report = std::move(report)] {
        const auto peripheral = weak.lock();
        if (peripheral && peripheral->delegate()) {
            report(*peripheral->delegate(), peripheral);
        }
    }, Qt::QueuedConnection);
}

void QtBluetoothPeripheral::heard(const QBluetoothDeviceInfo& device) {
    device_ = device;
    // Devices are often heard without a name, and the last known one is kept then.
    if (!device.name().isEmpty()) {
        setName(device.name().toStdString());
    }
}

QLowEnergyController* QtBluetoothPeripheral::openController() {
    // Drops the controller and links of an earlier attempt first, so that two controllers never
    // work for one peripheral. It sets the state to disconnected, which is why connecting is set
    // after it.
    connectionEnded();
    setState(PeripheralState::connecting);
    // context_ becomes the parent and owns the controller; controller_ only observes it.
    controller_ = QLowEnergyController::createCentral(device_, &context_);
    QObject::connect(controller_, &QLowEnergyController::discoveryFinished, &context_, [this] { servicesFound(); },
                     Qt::QueuedConnection);
    QObject::connect(controller_, &QLowEnergyController::mtuChanged, &context_, [this](int mtu) {
        // An ATT write spends three bytes on its opcode and attribute handle, so an MTU of 247
        // leaves 244 for the value. The test comes before the cast because an unknown MTU of -1
        // would otherwise wrap to a huge length.
        setMaximumWriteValueLength(mtu > 3 ? static_cast<std::size_t>(mtu - 3) : kDefaultWriteLength);
    }, Qt::QueuedConnection);
    // A slow transfer is explained by the connection interval; whatever the
    // platform tells of it goes to the log.
    QObject::connect(controller_, &QLowEnergyController::connectionUpdated, &context_,
                     [address = device_.address().toString()](const QLowEnergyConnectionParameters& parameters) {
                         qCInfo(lcPelikoBluetooth).noquote().nospace()
                             << "connection parameters of " << address << ": interval "
                             << parameters.minimumInterval() << " to " << parameters.maximumInterval()
                             << " ms, latency " << parameters.latency() << ", supervision timeout "
                             << parameters.supervisionTimeout() << " ms";
                     }, Qt::QueuedConnection);
    return controller_;
}

void QtBluetoothPeripheral::connectionOpened(std::optional<int> bluezMtu) {
    setState(PeripheralState::connected);
    // Qt's BlueZ D-Bus backend never knows the MTU (-1); its kernel backend does.
    const int qtMtu = controller_ ? controller_->mtu() : 0;
    // A value from BlueZ wins whenever there is one, and Qt's is only the fallback. If BlueZ tells
    // nothing and Qt answers -1, the length becomes 20; if BlueZ tells 517, it becomes 514.
    const int mtu = bluezMtu.value_or(qtMtu);
    setMaximumWriteValueLength(mtu > 3 ? static_cast<std::size_t>(mtu - 3) : kDefaultWriteLength);
    QString source = QStringLiteral("no ATT MTU told");
    if (mtu > 3) {
        source = QStringLiteral("ATT MTU %1 from %2")
                     .arg(mtu)
                     .arg(bluezMtu ? QStringLiteral("BlueZ") : QStringLiteral("Qt"));
    }
    qCInfo(lcPelikoBluetooth).noquote().nospace()
        << "connected to " << device_.address().toString() << ": " << source << ", write length "
        << maximumWriteValueLengthWithoutResponse() << " bytes";
}

// An attempt still connecting is torn down at once, and the state is disconnected on return. An
// open connection is only asked to close: it stays in disconnecting, with its controller still
// connected to its signals, until connectionEnded() is called. In other states nothing happens.
void QtBluetoothPeripheral::cancelRequested() {
    if (state() == PeripheralState::connecting) {
        connectionEnded();
    } else if (state() == PeripheralState::connected && controller_) {
        setState(PeripheralState::disconnecting);
        controller_->disconnectFromDevice();
    }
}

// Brings the peripheral back to its unconnected state. Pending requests vanish with their links
// and get no callback. A repeated call finds neither links nor controller and just sets the state
// and the empty service list again.
void QtBluetoothPeripheral::connectionEnded() {
    setState(PeripheralState::disconnected);
    for (ServiceLink& link : links_) {
        if (link.qtService != nullptr) {
            // Cuts the handlers made in watch() right away, since deleteLater() keeps the object
            // alive until the event loop deletes it.
            link.qtService->disconnect(&context_);
            link.qtService->deleteLater();
        }
        // Others may still hold these characteristics after the links are gone, so their notifying
        // flag has to be reset here.
        for (const CharacteristicPtr& characteristic : link.service->characteristics()) {
            characteristic->setNotifying(false);
        }
    }
    links_.clear();
    setServices({});
    if (controller_) {
        // Ended without further signals: the central reports what it must itself.
        controller_->disconnect();
        controller_->disconnectFromDevice();
        controller_->deleteLater();
        // The QPointer would clear itself only when the deferred deletion runs; until then the
        // checks for a controller would still pass.
        controller_ = nullptr;
    }
}

void QtBluetoothPeripheral::discoverServices(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) {
    // Qt discovers all services regardless; the filter waits here until servicesFound() applies
    // it.
    serviceFilter_ = serviceUuids;
    if (!controller_ || state() != PeripheralState::connected) {
        later([](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& peripheral) {
            delegate.peripheralDidDiscoverServices(peripheral, "the peripheral is not connected");
        });
        return;
    }
    controller_->discoverServices();
}

void QtBluetoothPeripheral::servicesFound() {
    // A call already queued can still arrive after connectionEnded() has let go of the controller.
    if (!controller_) {
        return;
    }
    std::vector<ServicePtr> services;
    // Every discovery makes new service objects, and links are found by pointer, so a service kept
    // from an earlier discovery no longer has a link.
    links_.clear();
    for (const QBluetoothUuid& uuid : controller_->services()) {
        const BluetoothUuid serviceUuid = fromQt(uuid);
        if (listed(serviceFilter_, serviceUuid)) {
            auto service = std::make_shared<GattService>(serviceUuid);
            services.push_back(service);
            // The Qt service object stays null until characteristics of this service are first
            // asked for.
            links_.push_back(ServiceLink{service, nullptr, std::nullopt, nullptr, nullptr, nullptr});
        }
    }
    setServices(std::move(services));
    if (auto* delegate = this->delegate()) {
        delegate->peripheralDidDiscoverServices(self(), std::nullopt);
    }
}

// Compares the pointers, not the UUIDs. The result points into links_ and must not be kept past a
// change of that vector.
QtBluetoothPeripheral::ServiceLink* QtBluetoothPeripheral::linkOf(const ServicePtr& service) {
    const auto found = std::find_if(links_.begin(), links_.end(), [&](const auto& link) { return link.service == service; });
    return found == links_.end() ? nullptr : &*found;
}

// The argument must not be null, as it would match the first link that has no Qt object yet.
QtBluetoothPeripheral::ServiceLink* QtBluetoothPeripheral::linkOf(const QLowEnergyService* qtService) {
    const auto found =
        std::find_if(links_.begin(), links_.end(), [&](const auto& link) { return link.qtService == qtService; });
    return found == links_.end() ? nullptr : &*found;
}

void QtBluetoothPeripheral::discoverCharacteristics(
    const std::optional<std::vector<BluetoothUuid>>& characteristicUuids, const ServicePtr& service) {
    ServiceLink* link = linkOf(service);
    if (link == nullptr || !controller_) {
        later([service](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& peripheral) {
            delegate.peripheralDidDiscoverCharacteristics(peripheral, service, "the service is not on the peripheral");
        });
        return;
    }
    // Kept in the link because the details arrive later; a repeated request replaces it.
    link->characteristicFilter = characteristicUuids;
    if (link->qtService == nullptr) {
        link->qtService = controller_->createServiceObject(toQt(service->uuid()), &context_);
        if (link->qtService == nullptr) {
            later([service](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& peripheral) {
                delegate.peripheralDidDiscoverCharacteristics(peripheral, service, "the service is not on the peripheral");
            });
            return;
        }
        // Done once for each Qt object, so its signals are not handled twice, and before
        // discoverDetails(), so the state change is not missed.
        watch(link->qtService);
    }
    // Details already known bring no further state change, so the report is queued here and built
    // from what Qt holds, using the new filter.
    if (link->qtService->state() == QLowEnergyService::RemoteServiceDiscovered) {
        // Captures the Qt object rather than the link, because links_ may be rebuilt before the
        // call runs. The plain this is enough: context_ is a member, and its destruction drops the
        // calls queued to it.
        QMetaObject::invokeMethod(&context_, [this, qtService = link->qtService] {
            if (ServiceLink* current = linkOf(qtService)) {
                characteristicsFound(*current);
            }
        }, Qt::QueuedConnection);
        return;
    }
    link->qtService->discoverDetails();
}

// Connects the signals of one Qt service object to the layer's callbacks. The handlers capture the
// object's address only as a key for linkOf() and give up when no link has it any more.
void QtBluetoothPeripheral::watch(QLowEnergyService* qtService) {
    QObject::connect(qtService, &QLowEnergyService::stateChanged, &context_,
                     [this, qtService](QLowEnergyService::ServiceState state) {
                         ServiceLink* link = linkOf(qtService);
                         if (link != nullptr && state == QLowEnergyService::RemoteServiceDiscovered) {
                             characteristicsFound(*link);
                         }
                     }, Qt::QueuedConnection);
    const auto value = [this, qtService](const QLowEnergyCharacteristic& characteristic, const QByteArray& bytes) {
        valueArrived(qtService, characteristic, bytes);
    };
    QObject::connect(qtService, &QLowEnergyService::characteristicChanged, &context_, value, Qt::QueuedConnection);
    QObject::connect(qtService, &QLowEnergyService::characteristicRead, &context_, value, Qt::QueuedConnection);
    QObject::connect(qtService, &QLowEnergyService::characteristicWritten, &context_,
                     [this, qtService](const QLowEnergyCharacteristic& qtCharacteristic, const QByteArray&) {
                         ServiceLink* link = linkOf(qtService);
                         const auto characteristic = link ? characteristicOf(*link, qtCharacteristic) : nullptr;
                         // Only writes with response are answered, as on every backend.
                         if (!characteristic || link->pendingWrite != characteristic) {
                             return;
                         }
                         // Cleared before the delegate is told, so that a write started inside the
                         // callback keeps its own pending entry.
                         link->pendingWrite = nullptr;
                         if (auto* delegate = this->delegate()) {
                             delegate->peripheralDidWriteValue(self(), characteristic, std::nullopt);
                         }
                     }, Qt::QueuedConnection);
    QObject::connect(qtService, &QLowEnergyService::descriptorWritten, &context_,
                     [this, qtService](const QLowEnergyDescriptor& descriptor, const QByteArray& written) {
                         ServiceLink* link = linkOf(qtService);
                         if (link == nullptr || !link->pendingNotify ||
                             descriptor.type() != QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration) {
                             return;
                         }
                         const auto characteristic = std::exchange(link->pendingNotify, nullptr);
                         // The bytes written decide, not the request: 00 00 means off, while 01 00
                         // for notifications and 02 00 for indications both mean on.
                         characteristic->setNotifying(written != QLowEnergyCharacteristic::CCCDDisable);
                         if (auto* delegate = this->delegate()) {
                             delegate->peripheralDidUpdateNotificationState(self(), characteristic, std::nullopt);
                         }
                     }, Qt::QueuedConnection);
    QObject::connect(qtService, &QLowEnergyService::errorOccurred, &context_,
                     [this, qtService](QLowEnergyService::ServiceError error) { serviceFailed(qtService, error); },
                     Qt::QueuedConnection);
}

// Builds the layer's characteristics from Qt's and puts them into the service before the delegate
// hears of them. Qt's property flags use the bits of the Bluetooth properties byte, so they fit
// the cast: read (0x02) with notify (0x10) gives 0x12.
void QtBluetoothPeripheral::characteristicsFound(ServiceLink& link) {
    std::vector<CharacteristicPtr> characteristics;
    for (const QLowEnergyCharacteristic& qtCharacteristic : link.qtService->characteristics()) {
        const BluetoothUuid uuid = fromQt(qtCharacteristic.uuid());
        if (listed(link.characteristicFilter, uuid)) {
            characteristics.push_back(std::make_shared<GattCharacteristic>(
                uuid, static_cast<std::uint8_t>(qtCharacteristic.properties().toInt()), link.service));
        }
    }
    link.service->setCharacteristics(std::move(characteristics));
    if (auto* delegate = this->delegate()) {
        delegate->peripheralDidDiscoverCharacteristics(self(), link.service, std::nullopt);
    }
}

// Finds the layer's object by UUID, as Qt hands over its own characteristic value in each signal.
// Callers check the result for null.
CharacteristicPtr QtBluetoothPeripheral::characteristicOf(const ServiceLink& link,
                                                          const QLowEnergyCharacteristic& qtCharacteristic) const {
    return link.service->characteristic(fromQt(qtCharacteristic.uuid()));
}

// Goes the other way, from the layer's characteristic to Qt's, and fills qtCharacteristic. It
// returns null for a null characteristic, a service without a link or Qt object, or a UUID Qt does
// not find; the filled value is only of use when a link is returned.
QtBluetoothPeripheral::ServiceLink* QtBluetoothPeripheral::linkFor(const CharacteristicPtr& characteristic,
                                                                   QLowEnergyCharacteristic& qtCharacteristic) {
    ServiceLink* link = characteristic ? linkOf(characteristic->service()) : nullptr;
    if (link == nullptr || link->qtService == nullptr) {
        return nullptr;
    }
    qtCharacteristic = link->qtService->characteristic(toQt(characteristic->uuid()));
    return qtCharacteristic.isValid() ? link : nullptr;
}

void QtBluetoothPeripheral::setNotifyValue(bool enabled, const CharacteristicPtr& characteristic) {
    QLowEnergyCharacteristic qtCharacteristic;
    ServiceLink* link = linkFor(characteristic, qtCharacteristic);
    // A missing link gives an invalid descriptor, so the one test below covers both an unknown
    // characteristic and one without a client configuration.
    const QLowEnergyDescriptor configuration =
        link ? qtCharacteristic.clientCharacteristicConfiguration() : QLowEnergyDescriptor();
    if (!configuration.isValid()) {
        later([characteristic](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& peripheral) {
            delegate.peripheralDidUpdateNotificationState(peripheral, characteristic,
                                                          "the characteristic cannot notify");
        });
        return;
    }
    // Notifications are preferred when both are offered; indications are chosen only if the notify
    // property is absent.
    const bool indicates = !(qtCharacteristic.properties() & QLowEnergyCharacteristic::Notify);
    link->pendingNotify = characteristic;
    link->qtService->writeDescriptor(configuration, !enabled ? QLowEnergyCharacteristic::CCCDDisable
                                                    : indicates ? QLowEnergyCharacteristic::CCCDEnableIndication
                                                                : QLowEnergyCharacteristic::CCCDEnableNotification);
}

// The answer comes through valueArrived(), a failure through serviceFailed(), which needs
// pendingRead to know which characteristic to name.
void QtBluetoothPeripheral::readValue(const CharacteristicPtr& characteristic) {
    QLowEnergyCharacteristic qtCharacteristic;
    ServiceLink* link = linkFor(characteristic, qtCharacteristic);
    if (link == nullptr) {
        later([characteristic](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& peripheral) {
            delegate.peripheralDidUpdateValue(peripheral, characteristic, "the characteristic is not discovered");
        });
        return;
    }
    link->pendingRead = characteristic;
    link->qtService->readCharacteristic(qtCharacteristic);
}

void QtBluetoothPeripheral::writeValue(const std::vector<std::uint8_t>& data, const CharacteristicPtr& characteristic,
                                       WriteType type) {
    QLowEnergyCharacteristic qtCharacteristic;
    ServiceLink* link = linkFor(characteristic, qtCharacteristic);
    if (link == nullptr) {
        // A write without response has no callback, so its failure here stays silent too.
        if (type == WriteType::withResponse) {
            later([characteristic](BluetoothPeripheralDelegate& delegate, const PeripheralPtr& peripheral) {
                delegate.peripheralDidWriteValue(peripheral, characteristic, "the characteristic is not discovered");
            });
        }
        return;
    }
    if (type == WriteType::withResponse) {
        link->pendingWrite = characteristic;
    }
    const QByteArray value(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    link->qtService->writeCharacteristic(qtCharacteristic, value,
                                         type == WriteType::withResponse ? QLowEnergyService::WriteWithResponse
                                                                         : QLowEnergyService::WriteWithoutResponse);
}

// Serves both read answers and notifications, which reach the delegate by the same callback. The
// value is stored first, so the delegate finds it in the characteristic.
void QtBluetoothPeripheral::valueArrived(const QLowEnergyService* qtService,
                                         const QLowEnergyCharacteristic& qtCharacteristic, const QByteArray& value) {
    ServiceLink* link = linkOf(qtService);
    const auto characteristic = link ? characteristicOf(*link, qtCharacteristic) : nullptr;
    if (!characteristic) {
        return;
    }
    // An answered read must not be named by a later read error.
    if (link->pendingRead == characteristic) {
        link->pendingRead = nullptr;
    }
    characteristic->setValue(bytesOf(value));
    if (auto* delegate = this->delegate()) {
        delegate->peripheralDidUpdateValue(self(), characteristic, std::nullopt);
    }
}

// Qt's error names no characteristic, so the pending entry of the matching kind supplies it.
// Taking it out with exchange() reports a failure once, and an error with nothing pending reports
// nothing.
void QtBluetoothPeripheral::serviceFailed(const QLowEnergyService* qtService, QLowEnergyService::ServiceError error) {
    ServiceLink* link = linkOf(qtService);
    auto* delegate = this->delegate();
    if (link == nullptr || delegate == nullptr) {
        return;
    }
    switch (error) {
    case QLowEnergyService::CharacteristicReadError:
        if (const auto characteristic = std::exchange(link->pendingRead, nullptr)) {
            delegate->peripheralDidUpdateValue(self(), characteristic, "the read failed");
        }
        break;
    case QLowEnergyService::CharacteristicWriteError:
        if (const auto characteristic = std::exchange(link->pendingWrite, nullptr)) {
            delegate->peripheralDidWriteValue(self(), characteristic, "the write failed");
        }
        break;
    case QLowEnergyService::DescriptorWriteError:
        if (const auto characteristic = std::exchange(link->pendingNotify, nullptr)) {
            delegate->peripheralDidUpdateNotificationState(self(), characteristic,
                                                           "the notification setting failed");
        }
        break;
    // Other errors belong to no pending request and are only logged.
    default:
        qCDebug(lcPelikoBluetooth) << "service error" << error;
        break;
    }
}

} // namespace peliko::system
