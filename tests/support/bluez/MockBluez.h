#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace peliko::test {

// The address the radio bridge gives the simulated printer, the last six
// bytes of its identifier, and the mock's object of it.
inline constexpr const char* kBridgedAddress = "7E:8F:90:A1:B2:C3";
inline constexpr const char* kBridgedDevice = "/org/bluez/hci0/dev_7E_8F_90_A1_B2_C3";

// A test's hold on the mock BlueZ (mock_bluez.py) that with-mock-bluez runs
// on this process's private system bus: its control methods. A call that
// fails fails the test.
class MockBluez {
public:
    void setPowered(bool powered);
    // A device without GATT table in range of the adapter; its object path.
    QString addLeDevice(const QString& address, const QString& name, const QStringList& serviceUuids, int rssi);
    void setAnswersConnections(const QString& device, bool answers);
    bool isConnecting(const QString& device);
    void dropLink(const QString& device);
    // The peripherals of the virtual radio listening on `socket` come in range.
    void bridgeRadio(const QString& socket);
    // Whether characteristics carry BlueZ's MTU property.
    void setMtuProperty(bool present);
    // Every value the host wrote to the device's characteristics, oldest first.
    QList<QByteArray> writtenValues(const QString& device);

private:
    QVariantList call(const QString& method, const QVariantList& arguments);
};

} // namespace peliko::test
