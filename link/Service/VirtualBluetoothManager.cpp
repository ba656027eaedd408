/*
 * Drives a short scan from the central's callbacks. Power-on starts the scan and arms a stop
 * timer, a discovery may turn into a connection request, and a completed connection is cancelled
 * at once. The timers and the central both hold a plain pointer to this object, so the destructor
 * has to detach from both.
 */
#include "VirtualBluetoothManager.h"

#include "core/Console.h"

namespace peliko {
namespace {
std::string nameOr(const BluetoothPeripheral& peripheral, const char* fallback) {
    return peripheral.name().value_or(fallback);
}
} // namespace

VirtualBluetoothManager::VirtualBluetoothManager(std::unique_ptr<BluetoothCentral> centralManager)
    : centralManager_(std::move(centralManager)), scheduler_(Scheduler::shared()) {
    centralManager_->setDelegate(this);
}

VirtualBluetoothManager::~VirtualBluetoothManager() {
    // Detached first, so that the central makes no callback into an object being destroyed.
    centralManager_->setDelegate(nullptr);
    // Each timer's action captures `this`, so none may outlive the manager.
    for (const Scheduler::TimerId timer : armedTimers_) {
        scheduler_.cancel(timer);
    }
}

void VirtualBluetoothManager::startScanningDummyDevice() {
    centralManager_->scanForPeripherals(std::nullopt);
    // An earlier timer is replaced, not stopped: it still ends the scan when it runs out.
    scanTimer_ = scheduler_.schedule(Scheduler::seconds(kScanTime), [this] { stopBluetoothManagement(); });
    armedTimers_.push_back(*scanTimer_);
}

void VirtualBluetoothManager::connectToDevice(const PeripheralPtr& peripheral) {
    centralManager_->connect(peripheral);
    printLine("Connecting to " + nameOr(*peripheral, "Unknown"));
    stopBluetoothManagement();
}

void VirtualBluetoothManager::stopBluetoothManagement() {
    // Runs more than once for one scan, for example on the connection request and again once
    // connected; the second time no timer is left to cancel.
    if (scanTimer_) {
        scheduler_.cancel(*scanTimer_);
        scanTimer_.reset();
    }
    centralManager_->stopScan();
    printLine("Stopped scanning.");
}

void VirtualBluetoothManager::centralDidUpdateState(BluetoothCentral& central) {
    if (central.state() == CentralState::poweredOn) {
        startScanningDummyDevice();
    }
}

void VirtualBluetoothManager::centralDidDiscover(BluetoothCentral&, const PeripheralPtr& peripheral,
                                                 const Advertisement& advertisement, int rssi) {
    // A reading of -60 or 0 goes on; 1 or more is ignored.
    if (rssi > 0) {
        return;
    }
    if (advertisement.isConnectable == false) {
        connectToDevice(peripheral);
        return;
    }
    printLine("Device is connectable." + nameOr(*peripheral, "(no name)"));
}

void VirtualBluetoothManager::centralDidConnect(BluetoothCentral&, const PeripheralPtr& peripheral) {
    printLine("Disconnected to " + nameOr(*peripheral, "Unknown"));
    centralManager_->cancelPeripheralConnection(peripheral);
    stopBluetoothManagement();
}

} // namespace peliko
