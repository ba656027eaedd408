/*
 * Finds printers over Bluetooth LE, keeps the link to one of them and passes what happens to the
 * printer service. A link comes up in steps, each started by the callback of the one before: scan,
 * connect, discover services, discover characteristics, switch notifications on, and then
 * notificationsOn creates the data service and starts the first requests. Incoming values go to
 * that data service or to the device information. However a link ends, disConnectDevice clears the
 * shared state, so requests to disconnect leave that state alone until the callback arrives.
 * Delayed work holds weak references, so the object must be owned by a shared_ptr.
 */
#include "BTConnectionService.h"

#include "core/AsyncAfter.h"
#include "core/Console.h"
#include "core/Log.h"
#include "core/UserDefaults.h"
#include "link/Service/BTDataService.h"
#include "link/Service/GattIdentifiers.h"
#include "link/Service/PelikoService.h"

#include <QSettings>

#include <algorithm>

namespace peliko {
namespace {

// The supplementary code comes second here because callers set it more often than the result;
// PelikoError itself takes the result second.
PelikoError linkError(PelikoErrorCode code, supplementaryErrorrResult supplementary = supplementaryErrorrResult::UNKNOWN,
                      PelikoResult result = PelikoResult::UNKNOWN) {
    return PelikoError(code, result, supplementary);
}

std::string flag(bool value) { return value ? "true" : "false"; }

std::string identifierOf(const BluetoothPeripheral& peripheral) { return peripheral.identifier().toString(); }

std::string description(const BluetoothPeripheral& peripheral) {
    // Indexed by the numeric value of the state, so the order has to match that of
    // PeripheralState.
    static constexpr const char* kStates[] = {"disconnected", "connecting", "connected", "disconnecting"};
    return "<BluetoothPeripheral identifier = " + identifierOf(peripheral) + ", name = " +
           peripheral.name().value_or("(null)") + ", state = " + kStates[static_cast<int>(peripheral.state())] + ">";
}

std::string description(const Advertisement& advertisement) {
    std::string text = "{";
    if (advertisement.localName) {
        text += "LocalName = " + *advertisement.localName + "; ";
    }
    if (advertisement.isConnectable) {
        text += "IsConnectable = " + std::string(*advertisement.isConnectable ? "1" : "0") + "; ";
    }
    text += "ServiceUUIDs = (";
    for (std::size_t i = 0; i < advertisement.serviceUuids.size(); ++i) {
        text += (i == 0 ? "" : ", ") + advertisement.serviceUuids[i].toShortestString();
    }
    return text + ")}";
}

// sync writes the value out at once instead of leaving it to a later moment.
void writeUserDefault(const char* key, const std::string& value) {
    QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
    defaults.setValue(QLatin1String(key), QString::fromStdString(value));
    defaults.sync();
}

// The two services whose joint presence lets peripheralDidDiscoverServices pass over the others;
// its comparison with 2 depends on this pair.
bool isPrintService(const BluetoothUuid& uuid) {
    return uuid == gatt::MORVI_PRINT_SERVICE_FF || uuid == gatt::DEVICE_INFO_SERVICE;
}

} // namespace

BTConnectionService::BTConnectionService(std::unique_ptr<BluetoothCentral> centralManager,
                                         PrinterServiceHooks& printerService)
    : centralManager_(std::move(centralManager)), printerService_(printerService) {
    centralManager_->setDelegate(this);
}

BTConnectionService::~BTConnectionService() {
    // The peripherals are shared objects and can outlive this one, so each must lose its pointer
    // to it. The connected device is treated separately because it may have been taken off the
    // list.
    resetTimer();
    centralManager_->setDelegate(nullptr);
    for (const PeripheralPtr& device : devices) {
        device->setDelegate(nullptr);
    }
    if (connectedDevice) {
        connectedDevice->setDelegate(nullptr);
    }
}

BTConnectionService& BTConnectionService::sharedCentralService() { return PelikoService::shared().central(); }

void BTConnectionService::startRunning() {
    Log::file("BC: startRunning");
    // Printers without a link are dropped so that a new scan reports them as found again; those
    // connected or in between stay listed.
    std::erase_if(devices, [](const PeripheralPtr& device) { return device->state() == PeripheralState::disconnected; });
    // Stays set while the radio is not on, so that centralDidUpdateState can repeat this call once
    // it is. The poweredOn case clears it.
    isStartRunning_ = true;
    switch (centralManager_->state()) {
    case CentralState::poweredOn:
        isStartRunning_ = false;
        centralManager_->scanForPeripherals(std::vector{gatt::MORVI_PRINT_SERVICE, gatt::MORVI_PRINT_SERVICE_FF});
        printerService_.didStart(true, std::nullopt);
        break;
    case CentralState::poweredOff:
        printerService_.didChangeBluetoothState(
            BluetoothState::POWER_OFF,
            linkError(PelikoErrorCode::CONNECTION_LOSE, supplementaryErrorrResult::PC_BLUETOOTH_OFF));
        break;
    default:
        printerService_.didStart(false, linkError(PelikoErrorCode::FAIL_TO_CONNECT));
        break;
    }
}

// Lists a device by its identifier, not by its pointer. A first sighting is reported as found; a
// later one replaces the stored object, moves it to the end of the list and is reported as an
// update.
void BTConnectionService::addDevice(const PeripheralPtr& device, const Advertisement& advertisementData) {
    Log::file("BC: addDevice device:" + description(*device) + ", advertisementData:" + description(advertisementData));
    // An advertisement without a name leaves the name learned from an earlier one in place.
    if (advertisementData.localName && !advertisementData.localName->empty()) {
        deviceNames[identifierOf(*device)] = advertisementData.localName;
    }
    const auto listed = std::find_if(devices.begin(), devices.end(), [&](const PeripheralPtr& known) {
        return known->identifier() == device->identifier();
    });
    if (listed == devices.end()) {
        devices.push_back(device);
        printerService_.didFound(device);
        return;
    }
    devices.erase(std::find(devices.begin(), devices.end(), *listed));
    devices.push_back(device);
    printerService_.didUpdate(device);
}

void BTConnectionService::removeDevice(const PeripheralPtr& device) {
    const auto listed = std::find_if(devices.begin(), devices.end(), [&](const PeripheralPtr& known) {
        return known->identifier() == device->identifier();
    });
    if (listed != devices.end()) {
        devices.erase(listed);
    }
}

// Clears the way for the new link, then connects after a delay. A current link is ended first,
// otherwise a pending attempt is cancelled. With neither, a device that is not disconnected is
// refused as in use by others. Throws when the radio is not on, before anything has been changed.
void BTConnectionService::connectDevice(const PeripheralPtr& device, bool isManual) {
    Log::file("BC: connectDevice device:" + identifierOf(*device) + ", isManual:" + flag(isManual));
    if (centralManager_->state() != CentralState::poweredOn) {
        throw linkError(PelikoErrorCode::FAIL_TO_CONNECT);
    }
    if (connectedDevice) {
        // Counts as manual, so the stored connected device is forgotten as well. connectedDevice
        // itself stays set until the disconnect is reported.
        disconnectDevice(connectedDevice, true);
    } else if (connectingDevice) {
        centralManager_->cancelPeripheralConnection(connectingDevice);
    } else if (device->state() != PeripheralState::disconnected) {
        throw PelikoError(PelikoErrorCode::PELIKO_ERROR, PelikoResult::OTHER_USERS_IN_USE,
                          supplementaryErrorrResult::UNKNOWN);
    }
    // The timeout starts together with the connect call, so the delay does not use up part of it.
    // If this object is gone by then, nothing is connected.
    asyncAfter(kConnectDelay, [weak = weak_from_this(), device, isManual] {
        if (const auto self = weak.lock()) {
            self->centralManager_->connect(device);
            self->startTimer(device, isManual);
        }
    });
}

// Gives the attempt a limited time and records its device as connectingDevice. An earlier timer is
// cancelled first, so at most one attempt is being timed.
void BTConnectionService::startTimer(const PeripheralPtr& device, bool isManual) {
    Log::file("BC: startTimer device:" + identifierOf(*device) + " isManual:" + flag(isManual));
    resetTimer();
    connectingDevice = device;
    timerScheduler_ = &Scheduler::shared();
    timer_ = timerScheduler_->schedule(Scheduler::seconds(kConnectTimeout), [weak = weak_from_this(), isManual] {
        const auto self = weak.lock();
        if (!self) {
            return;
        }
        // The timer has just fired, so its handle is dropped before anything else could try to
        // cancel it.
        self->timer_.reset();
        self->stopConnection(isManual);
        // An interrupted session is taken up again after the attempt has been given up, not beside
        // it.
        if (self->printerService_.isRestoreSession()) {
            self->printerService_.restoreSession();
        }
    });
}

void BTConnectionService::resetTimer() {
    if (timer_) {
        // Has to go to the scheduler that issued the handle, which is why startTimer stores it.
        timerScheduler_->cancel(*timer_);
        timer_.reset();
    }
}

void BTConnectionService::stopConnection(bool isManual) {
    Log::file("BC: stopConnection isManual:" + flag(isManual));
    // connectingDevice still holds the device after its link is up, so the state check keeps a
    // working link from being cancelled, for instance when connected() stops the scan.
    if (!connectingDevice || connectingDevice->state() == PeripheralState::connected) {
        return;
    }
    centralManager_->cancelPeripheralConnection(connectingDevice);
    if (isManual) {
        printerService_.didFailToConnect(connectingDevice, linkError(PelikoErrorCode::FAIL_TO_CONNECT));
        // Remembered so that disConnectDevice does not report the end of this attempt as a printer
        // switched off unexpectedly.
        isFailedToConnect = true;
    }
}

// A pending attempt is given up silently, and just when a scan was running; the timer is stopped
// in either case.
void BTConnectionService::stopScanning() {
    Log::file("BC: stopScanning");
    if (centralManager_->isScanning()) {
        centralManager_->stopScan();
        stopConnection(false);
    }
    resetTimer();
}

// Asks for the link to be ended; the state is cleared when centralDidDisconnect follows. A manual
// disconnect also forgets the stored connected device, while the recently connected one stays on
// record for recentlyConnectedDevice.
void BTConnectionService::disconnectDevice(const PeripheralPtr& device, bool isManual) {
    Log::file("BC: disconnectDevice device:" + identifierOf(*device) + ", isManual:" + flag(isManual));
    centralManager_->cancelPeripheralConnection(device);
    if (isManual) {
        QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
        defaults.remove(QLatin1String(kConnectedDeviceKey));
        defaults.sync();
    }
}

// Null when the stored text cannot be read as an identifier; otherwise the central is asked for
// the peripheral.
PeripheralPtr BTConnectionService::recentlyConnectedDevice() const {
    const QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
    const auto identifier =
        BluetoothUuid::parse(defaults.value(QLatin1String(kRecentlyConnectedDeviceKey)).toString().toStdString());
    return identifier ? centralManager_->retrievePeripheral(*identifier) : nullptr;
}

void BTConnectionService::centralDidUpdateState(BluetoothCentral& central) {
    const CentralState state = central.state();
    Log::file("BC: centralManagerDidUpdateState state:" + std::string(toString(state)));
    // The link is taken down before the new state is reported. Without an error the device stays
    // in the list, and the loss is not reported as PRINTER_OFF_UNEXPECTEDLY.
    if (state != CentralState::poweredOn && connectedDevice) {
        disConnectDevice(connectedDevice, std::nullopt);
    }
    printLine(std::to_string(static_cast<int>(state)));
    switch (state) {
    case CentralState::poweredOn:
        printerService_.didStart(true, std::nullopt);
        // A start requested while the radio was not ready is carried out now. It takes precedence
        // over restoring a session that was printing.
        if (isStartRunning_) {
            startRunning();
        } else if (appState == AppState::Stage::PRINTING) {
            printerService_.restoreSession();
        }
        break;
    case CentralState::poweredOff:
        stopWatchdog();
        printerService_.didChangeBluetoothState(
            BluetoothState::POWER_OFF,
            linkError(PelikoErrorCode::CONNECTION_LOSE, supplementaryErrorrResult::PC_BLUETOOTH_OFF));
        break;
    default:
        stopWatchdog();
        printerService_.didStart(false, linkError(PelikoErrorCode::CONNECTION_LOSE));
        break;
    }
}

// Without the printer no answer will come to what was written.
void BTConnectionService::stopWatchdog() {
    if (dataService) {
        dataService->giveUpEveryRequest();
    }
}

void BTConnectionService::centralDidDiscover(BluetoothCentral&, const PeripheralPtr& peripheral,
                                             const Advertisement& advertisement, int) {
    addDevice(peripheral, advertisement);
}

void BTConnectionService::centralDidConnect(BluetoothCentral&, const PeripheralPtr& peripheral) {
    connected(peripheral);
}

// Turns a fresh link into the current one. The timeout is cancelled first, so it cannot cut the
// link just made. The write length is checked before any state is set, so a refused link leaves
// nothing to clear.
void BTConnectionService::connected(const PeripheralPtr& peripheral) {
    Log::file("BC: centralManager didConnect peripheral:" + identifierOf(*peripheral));
    resetTimer();
    stopScanning();
    const std::size_t writeLength = peripheral->maximumWriteValueLengthWithoutResponse();
    Log::file("MTU size = " + std::to_string(writeLength));
    // A data packet carries 11 bytes besides its data: with no more than that
    // per write the printer cannot be sent anything, so the link is refused.
    if (writeLength <= 11) {
        Log::file("BC: write length too short for the printer; connection refused");
        centralManager_->cancelPeripheralConnection(peripheral);
        printerService_.didFailToConnect(peripheral, linkError(PelikoErrorCode::FAIL_TO_CONNECT));
        return;
    }
    // Empty holders for what the printer will report. infoOf and its siblings withhold them until
    // isSupportInfoFetched is set.
    if (!info) {
        info = std::make_shared<PelikoInfo>();
    }
    if (!cameraInfo) {
        cameraInfo = std::make_shared<PelikoCameraInfo>();
    }
    if (!printerInfo) {
        printerInfo = std::make_shared<PelikoPrinterInfo>();
    }
    connectedDevice = peripheral;
    isDeviceReady = false;
    // Set before the discovery is started, because its answer arrives through this delegate.
    peripheral->setDelegate(this);
    mtu = writeLength;
    peripheral->discoverServices(
        std::vector{gatt::MORVI_PRINT_SERVICE, gatt::MORVI_PRINT_SERVICE_FF, gatt::DEVICE_INFO_SERVICE});
    printerService_.didConnect(peripheral);
}

void BTConnectionService::centralDidFailToConnect(BluetoothCentral&, const PeripheralPtr& peripheral,
                                                  const BluetoothError& error) {
    Log::file("BC: centralManager didFailToConnect peripheral:" + identifierOf(*peripheral) +
              ", error:" + error.value_or(""));
    resetTimer();
    printerService_.didFailToConnect(peripheral, linkError(PelikoErrorCode::FAIL_TO_CONNECT));
}

void BTConnectionService::centralDidDisconnect(BluetoothCentral&, const PeripheralPtr& peripheral,
                                               const BluetoothError& error) {
    Log::file("BC: centralManager didDisconnectPeripheral peripheral:" + identifierOf(*peripheral));
    disConnectDevice(peripheral, error);
}

// Takes the pointer by value: centralDidUpdateState passes connectedDevice itself, which is reset
// below while the peripheral is still needed for the report.
void BTConnectionService::disConnectDevice(PeripheralPtr peripheral, const BluetoothError& error) {
    Log::file("BC: disConnectDevice peripheral:" + identifierOf(*peripheral));
    if (error) {
        // Off the list, the device is reported as found, not as updated, when it next advertises.
        removeDevice(peripheral);
    }
    // The end of another device's link, such as a cancelled attempt, must not wipe the data of the
    // current one.
    if (connectedDevice == peripheral) {
        info.reset();
        cameraInfo.reset();
        printerInfo.reset();
        notifyCharacteristic.reset();
        writeCharacteristic.reset();
        connectedDevice.reset();
        isDeviceReady = false;
    }
    resetTimer();
    isSupportInfoFetched = false;
    isConnectionEstablished = false;
    // Requests still waiting are given up before the printer service hears of the loss.
    stopWatchdog();
    printerService_.stopCheckAudioMorvi();
    printerService_.stopRy83Polling();
    // An error alone is not enough: after a failed attempt or a manual disconnect the end was to
    // be expected, and the supplementary code stays UNKNOWN.
    const bool unexpected = error && !isFailedToConnect && !isManualDisConnect;
    printerService_.didDisconnectDevice(
        peripheral, linkError(PelikoErrorCode::CONNECTION_LOSE, unexpected ? supplementaryErrorrResult::PRINTER_OFF_UNEXPECTEDLY
                                                                           : supplementaryErrorrResult::UNKNOWN));
    // The task is cleared after a delay, and the session is restored after that, so that the
    // clearing does not remove what the restore starts.
    asyncAfter(kCleanUpDelay, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            self->printerService_.clearTask();
            if (self->printerService_.isRestoreSession()) {
                self->printerService_.restoreSession();
            }
        }
    });
}

void BTConnectionService::peripheralDidDiscoverServices(const PeripheralPtr& peripheral, const BluetoothError&) {
    const std::vector<ServicePtr>& services = peripheral->services();
    if (services.empty()) {
        return;
    }
    // With both services of isPrintService present, the search for characteristics is limited to
    // them. With one or none, all services are searched, so a printer that offers its
    // characteristics under another service is still found.
    const auto printServices = std::count_if(services.begin(), services.end(),
                                             [](const ServicePtr& service) { return isPrintService(service->uuid()); });
    for (const ServicePtr& service : services) {
        if (printServices != 2 || isPrintService(service->uuid())) {
            peripheral->discoverCharacteristics(std::nullopt, service);
        }
    }
}

// Device information is read once, value by value, and answered in peripheralDidUpdateValue. From
// other services the receiving and sending characteristics are picked, each known under two
// identifiers.
void BTConnectionService::peripheralDidDiscoverCharacteristics(const PeripheralPtr& peripheral,
                                                               const ServicePtr& service, const BluetoothError&) {
    if (service->uuid() == gatt::DEVICE_INFO_SERVICE) {
        for (const CharacteristicPtr& characteristic : service->characteristics()) {
            if (connectedDevice) {
                peripheral->readValue(characteristic);
            }
        }
        return;
    }
    for (const CharacteristicPtr& characteristic : service->characteristics()) {
        if (characteristic->uuid() == gatt::OPRX || characteristic->uuid() == gatt::OPRX_FF) {
            notifyCharacteristic = characteristic;
            // Notifications are requested just where the characteristic offers them. Their
            // confirmation in peripheralDidUpdateNotificationState is what completes the
            // connection.
            if (characteristicPermissions(characteristic->properties()).contains(CharacteristicPermissions::notify) &&
                connectedDevice) {
                peripheral->setNotifyValue(true, characteristic);
            }
        } else if (characteristic->uuid() == gatt::OPTX || characteristic->uuid() == gatt::OPTX_FF) {
            writeCharacteristic = characteristic;
        }
    }
}

void BTConnectionService::peripheralDidUpdateNotificationState(const PeripheralPtr& peripheral,
                                                               const CharacteristicPtr& characteristic,
                                                               const BluetoothError&) {
    Log::file("BC: peripheral peripheral:" + identifierOf(*peripheral) +
              " didUpdateNotificationStateFor characteristic isNotifying:" + flag(characteristic->isNotifying()));
    // Further confirmations on the same link are ignored, so the data service is not replaced and
    // the task is not started twice.
    if (characteristic->isNotifying() && !isConnectionEstablished) {
        notificationsOn(peripheral);
    }
}

// Completes the connection. The data service is made first, because peripheralDidUpdateValue drops
// answers while there is none. A task left from before the link is started again ahead of the
// basic information fetch, and an error from starting it does not stop the steps that follow.
void BTConnectionService::notificationsOn(const PeripheralPtr& peripheral) {
    dataService = std::make_shared<BTDataService>(*this, printerService_);
    isDeviceReady = true;
    if (const auto task = printerService_.task()) {
        try {
            task->startTask();
        } catch (const PelikoError&) {
            // The restarted task reports its own failures; its start error has no receiver here.
        }
    }
    // Two records of the same printer: a manual disconnect removes the second and leaves the
    // first.
    writeUserDefault(kRecentlyConnectedDeviceKey, identifierOf(*peripheral));
    writeUserDefault(kConnectedDeviceKey, identifierOf(*peripheral));
    isConnectionEstablished = true;
    try {
        printerService_.getBasicInfo();
    } catch (const PelikoError&) {
        // As above: the fetch that cannot start has nobody to tell.
    }
}

// Sorts incoming values by the service they belong to: device information updates the printer's
// record, if there is one, and the rest goes to the data service together with any error. A value
// whose service is gone counts as the latter.
void BTConnectionService::peripheralDidUpdateValue(const PeripheralPtr&, const CharacteristicPtr& characteristic,
                                                   const BluetoothError& error) {
    const auto service = characteristic->service();
    if (service && service->uuid() == gatt::DEVICE_INFO_SERVICE) {
        if (info && info->deviceInfo) {
            info->deviceInfo->updateDeviceInformation(characteristic->uuid(), characteristic->value());
        }
        return;
    }
    if (dataService) {
        dataService->answer(characteristic->value(), error);
    }
}

void BTConnectionService::peripheralDidWriteValue(const PeripheralPtr&, const CharacteristicPtr&,
                                                  const BluetoothError&) {
    // While notifications are off, an answer would not arrive by itself, so it is fetched after
    // each write and comes in through peripheralDidUpdateValue.
    if (notifyCharacteristic && !notifyCharacteristic->isNotifying() && connectedDevice) {
        connectedDevice->readValue(notifyCharacteristic);
    }
}

void BTConnectionService::peripheralDidUpdateName(const PeripheralPtr& peripheral) {
    printerService_.didUpdateDeviceName(peripheral);
}

// The advertised name comes before the peripheral's own, which serves when no advertisement has
// carried a name.
std::optional<std::string> BTConnectionService::deviceName(const BluetoothPeripheral& peripheral) const {
    const auto entry = deviceNames.find(identifierOf(peripheral));
    return entry != deviceNames.end() ? entry->second : peripheral.name();
}

bool BTConnectionService::isConnected(const BluetoothPeripheral& peripheral) {
    return peripheral.state() == PeripheralState::connected;
}

// The argument is not looked at: there is one set of information, that of the current link. Null
// until the fetch has completed, so callers don't see half-filled data.
std::shared_ptr<PelikoInfo> BTConnectionService::infoOf(const BluetoothPeripheral&) const {
    return isSupportInfoFetched ? info : nullptr;
}

std::shared_ptr<PelikoPrinterInfo> BTConnectionService::printerInfoOf(const BluetoothPeripheral&) const {
    return isSupportInfoFetched ? printerInfo : nullptr;
}

std::shared_ptr<PelikoCameraInfo> BTConnectionService::cameraInfoOf(const BluetoothPeripheral&) const {
    return isSupportInfoFetched ? cameraInfo : nullptr;
}

// Names the action on offer rather than the state: a connected device gives "Disconnect", and one
// that is disconnected or disconnecting gives "Connect".
std::string BTConnectionService::currentState(const BluetoothPeripheral& peripheral) {
    switch (peripheral.state()) {
    case PeripheralState::connecting:
        return "Connecting";
    case PeripheralState::connected:
        return "Disconnect";
    case PeripheralState::disconnected:
    case PeripheralState::disconnecting:
        break;
    }
    return "Connect";
}

} // namespace peliko
