#pragma once

#include "platform/bluetooth/BluetoothPeripheral.h"

#include <QBluetoothDeviceInfo>
#include <QLowEnergyCharacteristic>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace peliko::system {

// A peripheral reached through Qt Bluetooth. Its central makes and watches
// the connection; the peripheral turns the GATT work of Qt's controller and
// service objects into the layer's callbacks, all queued to the event loop.
class QtBluetoothPeripheral final : public BluetoothPeripheral {
public:
    QtBluetoothPeripheral(const BluetoothUuid& identifier, const QBluetoothDeviceInfo& device);
    ~QtBluetoothPeripheral() override;

    void discoverServices(const std::optional<std::vector<BluetoothUuid>>& serviceUuids) override;
    void discoverCharacteristics(const std::optional<std::vector<BluetoothUuid>>& characteristicUuids,
                                 const ServicePtr& service) override;
    void setNotifyValue(bool enabled, const CharacteristicPtr& characteristic) override;
    void readValue(const CharacteristicPtr& characteristic) override;
    void writeValue(const std::vector<std::uint8_t>& data, const CharacteristicPtr& characteristic,
                    WriteType type) override;

    // From the central.
    void heard(const QBluetoothDeviceInfo& device);
    const QBluetoothDeviceInfo& device() const { return device_; }
    // A new controller in the connecting state, for the central to watch and start.
    QLowEnergyController* openController();
    QLowEnergyController* controller() const { return controller_; }
    // Connected; the write length comes from the ATT MTU that BlueZ tells, else Qt's, else 20 bytes.
    void connectionOpened(std::optional<int> bluezMtu);
    void cancelRequested();
    void connectionEnded();

private:
    struct ServiceLink {
        ServicePtr service;
        QLowEnergyService* qtService;
        std::optional<std::vector<BluetoothUuid>> characteristicFilter;
        CharacteristicPtr pendingRead;
        CharacteristicPtr pendingWrite;
        CharacteristicPtr pendingNotify;
    };

    std::shared_ptr<QtBluetoothPeripheral> self();
    ServiceLink* linkOf(const ServicePtr& service);
    ServiceLink* linkOf(const QLowEnergyService* qtService);
    ServiceLink* linkFor(const CharacteristicPtr& characteristic, QLowEnergyCharacteristic& qtCharacteristic);
    CharacteristicPtr characteristicOf(const ServiceLink& link, const QLowEnergyCharacteristic& qtCharacteristic) const;
    void watch(QLowEnergyService* qtService);
    void servicesFound();
    void characteristicsFound(ServiceLink& link);
    void valueArrived(const QLowEnergyService* qtService, const QLowEnergyCharacteristic& qtCharacteristic,
                      const QByteArray& value);
    void serviceFailed(const QLowEnergyService* qtService, QLowEnergyService::ServiceError error);
    // Runs a report on a later turn of the event loop.
    void later(std::function<void(BluetoothPeripheralDelegate&, const PeripheralPtr&)> report);

    QObject context_;
    QBluetoothDeviceInfo device_;
    QPointer<QLowEnergyController> controller_;
    std::optional<std::vector<BluetoothUuid>> serviceFilter_;
    std::vector<ServiceLink> links_;
};

} // namespace peliko::system
