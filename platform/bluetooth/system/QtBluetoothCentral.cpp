/*
 * Runs the central role on Qt's Bluetooth classes. The adapter's state governs the rest: scans and
 * connections are ignored unless it is powered on, and leaving that state stops the scan and ends
 * the connections without callbacks of their own. Devices heard in a scan become peripherals that
 * are kept in a list, and connecting accepts only objects from that list. Qt's signals arrive
 * queued through `context_`, so the delegate is called from the event loop and not from inside the
 * call that led to it.
 */
#include "QtBluetoothCentral.h"

#include "platform/bluetooth/BluetoothLogging.h"
#include "platform/bluetooth/system/BluezMtu.h"
#include "platform/bluetooth/system/PeripheralIdentifier.h"
#include "platform/bluetooth/system/QtBluetoothPeripheral.h"
#include "platform/bluetooth/system/QtUuid.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothLocalDevice>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

namespace peliko::system {
namespace {

// A category filter is a plain function pointer and cannot capture, so the filter it replaces is
// kept here.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

void withoutDefaultWarnings(QLoggingCategory* category) {
    // installFilter runs the new filter over the existing categories before it returns, when there
    // is no previous filter stored yet.
    if (previousFilter != nullptr) {
        previousFilter(category);
    }
    if (qstrcmp(category->categoryName(), "default") == 0) {
        category->setEnabled(QtWarningMsg, false);
    }
}

// Qt Bluetooth warns on the console when there is no adapter or no BlueZ: in
// its own categories, which the rules switch off (QT_LOGGING_RULES can switch
// them on again), and once, when it first looks for BlueZ, in the default
// category, which is silenced for that first look only.
bool probeAdapters() {
    static const bool found = [] {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.bluetooth*=false"));
        previousFilter = QLoggingCategory::installFilter(withoutDefaultWarnings);
        const bool any = !QBluetoothLocalDevice::allDevices().isEmpty();
        QLoggingCategory::installFilter(previousFilter);
        return any;
    }();
    return found || !QBluetoothLocalDevice::allDevices().isEmpty();
}

bool advertisesAny(const QList<QBluetoothUuid>& advertised, const std::vector<BluetoothUuid>& wanted) {
    return std::any_of(advertised.begin(), advertised.end(), [&wanted](const QBluetoothUuid& uuid) {
        return std::find(wanted.begin(), wanted.end(), fromQt(uuid)) != wanted.end();
    });
}

} // namespace

// The probe runs in the initializer list, ahead of the local device made below, so that Qt first
// looks for BlueZ while its warning is silenced.
QtBluetoothCentral::QtBluetoothCentral() : hasAdapter_(probeAdapters()) {
    adapter_ = std::make_unique<QBluetoothLocalDevice>();
    QObject::connect(adapter_.get(), &QBluetoothLocalDevice::hostModeStateChanged, &context_,
                     [this] { updateState(); }, Qt::QueuedConnection);
    // The platform reports its first state once the central exists, never
    // while it is being made.
    QMetaObject::invokeMethod(&context_, [this] { updateState(); }, Qt::QueuedConnection);
}

QtBluetoothCentral::~QtBluetoothCentral() = default;

BluetoothUuid QtBluetoothCentral::identifierOf(const QBluetoothDeviceInfo& device) {
    // Where the system hides addresses, as macOS does, Qt gives a device UUID instead, which
    // serves as the identifier directly.
    if (device.address().isNull()) {
        return fromQt(device.deviceUuid());
    }
    return peripheralIdentifier(device.address().toString());
}

CentralState QtBluetoothCentral::adapterState() const {
    if (!hasAdapter_ || !adapter_->isValid()) {
        return CentralState::unsupported;
    }
    // Every valid host mode but powered off counts as on, so becoming discoverable, for example,
    // is no state change.
    return adapter_->hostMode() == QBluetoothLocalDevice::HostPoweredOff ? CentralState::poweredOff
                                                                          : CentralState::poweredOn;
}

void QtBluetoothCentral::updateState() {
    const CentralState state = adapterState();
    if (state == state_) {
        return;
    }
    // Set before the delegate is told, because scanning and connecting test it and the delegate
    // may start either from its callback.
    state_ = state;
    if (state != CentralState::poweredOn) {
        // Cleared before the agent stops, so that its finished signal does not make scanEnded()
        // start the scan again.
        scanning_ = false;
        if (agent_) {
            agent_->stop();
        }
        for (const auto& peripheral : peripherals_) {
            peripheral->connectionEnded();
        }
    }
    if (auto* delegate = this->delegate()) {
        delegate->centralDidUpdateState(*this);
    }
}

void QtBluetoothCentral::scanForPeripherals(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) {
    // The request is dropped, not postponed: a scan asked for before the first state report must
    // be asked for again.
    if (state_ != CentralState::poweredOn) {
        qCDebug(lcPelikoBluetooth) << "scan while the adapter is" << toString(state_).data() << "- ignored";
        return;
    }
    // heard() applies the filter, so a running agent need not be restarted to change it.
    scanFilter_ = serviceUuids;
    scanning_ = true;
    if (!agent_) {
        agent_ = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
        agent_->setLowEnergyDiscoveryTimeout(0);
        const auto heardDevice = [this](const QBluetoothDeviceInfo& device) { heard(device); };
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, &context_, heardDevice,
                         Qt::QueuedConnection);
        // Updates are treated like first sightings, so the delegate hears of a device again when
        // its signal strength or data changes.
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, &context_,
                         [heardDevice](const QBluetoothDeviceInfo& device, QBluetoothDeviceInfo::Fields) {
                             heardDevice(device);
                         }, Qt::QueuedConnection);
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, &context_,
                         [this](QBluetoothDeviceDiscoveryAgent::Error error) {
                             qCDebug(lcPelikoBluetooth) << "scan failed:" << error;
                             scanning_ = false;
                         }, Qt::QueuedConnection);
        QObject::connect(agent_.get(), &QBluetoothDeviceDiscoveryAgent::finished, &context_, [this] { scanEnded(); },
                         Qt::QueuedConnection);
    }
    if (!agent_->isActive()) {
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }
}

// Runs queued, so a new scan call may already have restarted the agent; the isActive() test avoids
// a second start.
void QtBluetoothCentral::scanEnded() {
    // The platform scans until told to stop; BlueZ may end a scan by itself.
    if (scanning_ && agent_ && !agent_->isActive()) {
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }
}

void QtBluetoothCentral::stopScan() {
    // Cleared even when the agent is idle, since sightings may still be queued and heard() drops
    // them by this flag.
    scanning_ = false;
    if (agent_ && agent_->isActive()) {
        agent_->stop();
    }
}

void QtBluetoothCentral::heard(const QBluetoothDeviceInfo& device) {
    if (!scanning_ || !(device.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration) ||
        (scanFilter_ && !advertisesAny(device.serviceUuids(), *scanFilter_))) {
        return;
    }
    const BluetoothUuid identifier = identifierOf(device);
    auto peripheral = known(identifier);
    if (peripheral) {
        peripheral->heard(device);
    } else {
        peripheral = std::make_shared<QtBluetoothPeripheral>(identifier, device);
        peripherals_.push_back(peripheral);
    }
    Advertisement advertisement;
    if (!device.name().isEmpty()) {
        advertisement.localName = device.name().toStdString();
    }
    for (const QBluetoothUuid& uuid : device.serviceUuids()) {
        advertisement.serviceUuids.push_back(fromQt(uuid));
    }
    if (auto* delegate = this->delegate()) {
        delegate->centralDidDiscover(*this, peripheral, advertisement, device.rssi());
    }
}

std::shared_ptr<QtBluetoothPeripheral> QtBluetoothCentral::known(const BluetoothUuid& identifier) const {
    const auto found = std::find_if(peripherals_.begin(), peripherals_.end(),
                                    [&identifier](const auto& peripheral) { return peripheral->identifier() == identifier; });
    return found == peripherals_.end() ? nullptr : *found;
}

// Accepts only the very object kept under its identifier: null, or another central's object with
// an equal identifier, gives null.
std::shared_ptr<QtBluetoothPeripheral> QtBluetoothCentral::ours(const PeripheralPtr& peripheral) const {
    auto qtPeripheral = peripheral ? known(peripheral->identifier()) : nullptr;
    return qtPeripheral == peripheral ? qtPeripheral : nullptr;
}

void QtBluetoothCentral::connect(const PeripheralPtr& peripheral) {
    const auto target = ours(peripheral);
    if (!target || state_ != CentralState::poweredOn || target->state() == PeripheralState::connected) {
        return;
    }
    QLowEnergyController* controller = target->openController();
    // The handlers hold neither object alive; the peripheral or its controller may be gone by the
    // time a queued signal arrives.
    const std::weak_ptr<QtBluetoothPeripheral> weak = target;
    const QPointer<QLowEnergyController> guarded(controller);
    // The connection is reported once its write length is known.
    const auto opened = [this, weak, guarded](std::optional<int> bluezMtu) {
        const auto peripheral = weak.lock();
        // The MTU answer comes later, when the attempt may have been cancelled or taken over by
        // another controller; such an answer is ignored.
        if (!peripheral || !guarded || peripheral->controller() != guarded ||
            peripheral->state() != PeripheralState::connecting) {
            return;
        }
        peripheral->connectionOpened(bluezMtu);
        if (auto* delegate = this->delegate()) {
            delegate->centralDidConnect(*this, peripheral);
        }
    };
    // The link is up here, but the delegate hears of it only through `opened`, once BlueZ has
    // answered with an MTU or with nothing.
    QObject::connect(controller, &QLowEnergyController::connected, &context_, [this, weak, opened] {
        const auto peripheral = weak.lock();
        if (peripheral && peripheral->state() == PeripheralState::connecting) {
            readBluezMtu(peripheral->device().address(), &context_, opened);
        }
    }, Qt::QueuedConnection);
    const auto ended = [this, weak, guarded] {
        const auto peripheral = weak.lock();
        // One loss can bring both an error and a disconnected signal; a peripheral already
        // disconnected is not reported again.
        if (!peripheral || peripheral->state() == PeripheralState::disconnected) {
            return;
        }
        const PeripheralState was = peripheral->state();
        // The adapter is asked afresh because `state_` may still say poweredOn; a disconnection
        // that was asked for skips this and is reported as usual.
        if (was != PeripheralState::disconnecting && adapterState() != CentralState::poweredOn) {
            // BlueZ drops every connection before it tells that the adapter
            // is off: such a loss is the state change's, which ends the
            // connections without callbacks.
            updateState();
            return;
        }
        const std::string reason = guarded && guarded->error() != QLowEnergyController::NoError
                                       ? guarded->errorString().toStdString()
                                       : std::string("the connection was lost");
        peripheral->connectionEnded();
        auto* delegate = this->delegate();
        if (delegate == nullptr) {
            return;
        }
        // A loss while connecting is a failed connection; one while connected passes the reason
        // on, and one while disconnecting passes no error.
        if (was == PeripheralState::connecting) {
            delegate->centralDidFailToConnect(*this, peripheral, reason);
        } else {
            delegate->centralDidDisconnect(*this, peripheral,
                                           was == PeripheralState::disconnecting ? BluetoothError() : reason);
        }
    };
    QObject::connect(controller, &QLowEnergyController::disconnected, &context_, ended, Qt::QueuedConnection);
    QObject::connect(controller, &QLowEnergyController::errorOccurred, &context_,
                     [ended, weak] {
                         // A connection that is up ends with its own disconnected signal.
                         const auto peripheral = weak.lock();
                         if (peripheral && peripheral->state() == PeripheralState::connecting) {
                             ended();
                         }
                     }, Qt::QueuedConnection);
    // Started last, with every handler in place, so that no signal of this attempt is missed.
    controller->connectToDevice();
}

void QtBluetoothCentral::cancelPeripheralConnection(const PeripheralPtr& peripheral) {
    // The peripheral does the cancelling; the end of an established connection is then reported by
    // the disconnected handler that connect() installed.
    if (const auto target = ours(peripheral)) {
        target->cancelRequested();
    }
}

PeripheralPtr QtBluetoothCentral::retrievePeripheral(const BluetoothUuid& identifier) const {
    // Knows only peripherals heard in a scan by this central; any other identifier gives null.
    return known(identifier);
}

} // namespace peliko::system
