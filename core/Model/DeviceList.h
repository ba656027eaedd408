/*
 * Holds shared pointers to printers in several roles, and the name to show for the connected one,
 * with a change signal for every field. Only the name is a Qt property; the pointers and the list
 * are reached through the C++ accessors and signals. The same printer can be held in several
 * fields at once, and each of them keeps it alive.
 */
#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace peliko {

class BluetoothPeripheral;

// The printers of the Bluetooth pane.
class DeviceList final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString connectedDeviceName READ connectedDeviceName WRITE setConnectedDeviceName
                   NOTIFY connectedDeviceNameChanged)

public:
    using Peripheral = std::shared_ptr<BluetoothPeripheral>;

    explicit DeviceList(QObject* parent = nullptr);

    // The printers found by the searches, in the order they were found.
    const std::vector<Peripheral>& scannedBLEDevices() const { return scannedBLEDevices_; }
    // Null until a printer is set, as a default shared pointer is.
    const Peripheral& connectedDevice() const { return connectedDevice_; }
    // The printer connected before the current one.
    const Peripheral& previousDevice() const { return previousDevice_; }
    const Peripheral& deviceToReconnect() const { return deviceToReconnect_; }
    const QString& connectedDeviceName() const { return connectedDeviceName_; }

    void setScannedBLEDevices(const std::vector<Peripheral>& value);
    void appendScannedBLEDevice(const Peripheral& device);
    // Compares pointers, not printers: setting the same object again after its contents changed
    // emits nothing.
    void setConnectedDevice(const Peripheral& value);
    void setPreviousDevice(const Peripheral& value);
    void setDeviceToReconnect(const Peripheral& value);
    void setConnectedDeviceName(const QString& value);

signals:
    void scannedBLEDevicesChanged();
    void connectedDeviceChanged();
    void previousDeviceChanged();
    void deviceToReconnectChanged();
    void connectedDeviceNameChanged();

private:
    std::vector<Peripheral> scannedBLEDevices_;
    Peripheral connectedDevice_;
    Peripheral previousDevice_;
    Peripheral deviceToReconnect_;
    QString connectedDeviceName_;
};

} // namespace peliko
