#pragma once

#include <QObject>
#include <QString>

namespace peliko {

// The printers of the Bluetooth pane.
class DeviceList final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString connectedDeviceName READ connectedDeviceName WRITE setConnectedDeviceName
                   NOTIFY connectedDeviceNameChanged)

public:
    explicit DeviceList(QObject* parent = nullptr);

    const QString& connectedDeviceName() const { return connectedDeviceName_; }
    void setConnectedDeviceName(const QString& value);

signals:
    void connectedDeviceNameChanged();

private:
    QString connectedDeviceName_;
};

} // namespace peliko
