#pragma once

#include "core/Model/AppState.h"
#include "link/Service/PrinterServiceHooks.h"
#include "platform/bluetooth/BluetoothCentral.h"
#include "platform/dispatch/Scheduler.h"
#include "protocol/PelikoCameraInfo.h"
#include "protocol/PelikoInfo.h"
#include "protocol/PelikoPrinterInfo.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace peliko {

class BTDataService;

// The printer link's Bluetooth central: it scans for printers, connects one,
// discovers its services, switches its notifications on, makes the data
// channel and reads the Device Information service; after a disconnection it
// cleans up and, when a remembered printer is wanted, scans again. Every event
// goes to the printer service (PrinterServiceHooks).
//
// Ownership: the central owns the platform central, the connected printer's
// records and the data channel, which it makes anew whenever the printer's
// notifications come on and keeps after a disconnection. Its delayed work and
// its connect timer hold it weakly, so none of it outlives the central.
class BTConnectionService final : public std::enable_shared_from_this<BTConnectionService>,
                                  private BluetoothCentralDelegate,
                                  private BluetoothPeripheralDelegate {
public:
    static constexpr double kConnectDelay = 1.0;
    static constexpr double kConnectTimeout = 15.0;
    static constexpr double kCleanUpDelay = 0.5;
    static constexpr const char* kConnectedDeviceKey = "kPelikoLibraryConnectedDeviceUUID";
    static constexpr const char* kRecentlyConnectedDeviceKey = "kPelikoLibraryRecentlyConnectedDeviceUUID";

    BTConnectionService(std::unique_ptr<BluetoothCentral> centralManager, PrinterServiceHooks& printerService);
    ~BTConnectionService() override;

    BTConnectionService(const BTConnectionService&) = delete;
    BTConnectionService& operator=(const BTConnectionService&) = delete;

    // The shared central, made at first use on the platform's central
    // (makeBluetoothCentral()) for the printer service registered before.
    static BTConnectionService& sharedCentralService();
    static void registerPrinterService(PrinterServiceHooks& printerService);

    void startRunning();
    // Throws PelikoError: Bluetooth not on; the peripheral busy while nothing else is connected or pending.
    void connectDevice(const PeripheralPtr& device, bool isManual);
    void disconnectDevice(const PeripheralPtr& device, bool isManual);
    void startTimer(const PeripheralPtr& device, bool isManual);
    void resetTimer();
    // The stop-scan of the printer service: the scan and a pending connection end.
    void stopScanning();
    void stopConnection(bool isManual);
    PeripheralPtr recentlyConnectedDevice() const;

    BluetoothCentral& centralManager() { return *centralManager_; }
    const BluetoothCentral& centralManager() const { return *centralManager_; }

    // The members the peripheral type gains from the central.
    std::optional<std::string> deviceName(const BluetoothPeripheral& peripheral) const;
    static bool isConnected(const BluetoothPeripheral& peripheral);
    std::shared_ptr<PelikoInfo> infoOf(const BluetoothPeripheral& peripheral) const;
    std::shared_ptr<PelikoPrinterInfo> printerInfoOf(const BluetoothPeripheral& peripheral) const;
    std::shared_ptr<PelikoCameraInfo> cameraInfoOf(const BluetoothPeripheral& peripheral) const;
    static std::string currentState(const BluetoothPeripheral& peripheral);

    CharacteristicPtr notifyCharacteristic;
    CharacteristicPtr writeCharacteristic;
    std::vector<PeripheralPtr> devices;
    // Identifier (upper-case UUID text) to advertised local name.
    std::map<std::string, std::optional<std::string>> deviceNames;
    PeripheralPtr connectedDevice;
    PeripheralPtr connectingDevice;
    std::shared_ptr<PelikoInfo> info;
    std::shared_ptr<PelikoCameraInfo> cameraInfo;
    std::shared_ptr<PelikoPrinterInfo> printerInfo;
    std::optional<AppState::Stage> appState;
    std::shared_ptr<BTDataService> dataService;
    bool isSupportInfoFetched = false;
    bool isConnectionEstablished = false;
    bool isFailedToConnect = false;
    bool isManualDisConnect = false;
    // The write length of the connection in bytes.
    std::size_t mtu = 32;
    bool isDeviceReady = false;

private:
    void addDevice(const PeripheralPtr& device, const Advertisement& advertisementData);
    void removeDevice(const PeripheralPtr& device);
    // By value: the caller may pass connectedDevice, which the clean-up clears.
    void disConnectDevice(PeripheralPtr peripheral, const BluetoothError& error);
    void stopWatchdog();
    void connected(const PeripheralPtr& peripheral);
    void notificationsOn(const PeripheralPtr& peripheral);

    void centralDidUpdateState(BluetoothCentral& central) override;
    void centralDidDiscover(BluetoothCentral& central, const PeripheralPtr& peripheral,
                            const Advertisement& advertisement, int rssi) override;
    void centralDidConnect(BluetoothCentral& central, const PeripheralPtr& peripheral) override;
    void centralDidFailToConnect(BluetoothCentral& central, const PeripheralPtr& peripheral,
                                 const BluetoothError& error) override;
    void centralDidDisconnect(BluetoothCentral& central, const PeripheralPtr& peripheral,
                              const BluetoothError& error) override;
    void peripheralDidDiscoverServices(const PeripheralPtr& peripheral, const BluetoothError& error) override;
    void peripheralDidDiscoverCharacteristics(const PeripheralPtr& peripheral, const ServicePtr& service,
                                              const BluetoothError& error) override;
    void peripheralDidUpdateNotificationState(const PeripheralPtr& peripheral, const CharacteristicPtr& characteristic,
                                              const BluetoothError& error) override;
    void peripheralDidUpdateValue(const PeripheralPtr& peripheral, const CharacteristicPtr& characteristic,
                                  const BluetoothError& error) override;
    void peripheralDidWriteValue(const PeripheralPtr& peripheral, const CharacteristicPtr& characteristic,
                                 const BluetoothError& error) override;
    void peripheralDidUpdateName(const PeripheralPtr& peripheral) override;

    std::unique_ptr<BluetoothCentral> centralManager_;
    PrinterServiceHooks& printerService_;
    // A scan was asked for while Bluetooth was not on.
    bool isStartRunning_ = false;
    // The connect timer, on the scheduler it was armed on.
    Scheduler* timerScheduler_ = nullptr;
    std::optional<Scheduler::TimerId> timer_;
};

} // namespace peliko
