/*
 * Drives the mock over D-Bus: the public methods pack their arguments and go through call(), which
 * sends a method call to org.bluez on the system bus and blocks until the reply. No state is held
 * here, so what one call sets up lives in the mock. A failed call is recorded as a test failure
 * and gives an empty list, which the methods with a result turn into an empty string, false or an
 * empty list.
 */
#include "MockBluez.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <gtest/gtest.h>

namespace peliko::test {

QVariantList MockBluez::call(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                                          QStringLiteral("org.bluez.Mock"), method);
    message.setArguments(arguments);
    const QDBusMessage reply = QDBusConnection::systemBus().call(message);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        // ADD_FAILURE does not end the test, so the callers must cope with the empty list returned
        // below. A method that replies without values gives an empty list as well, but no failure.
        ADD_FAILURE() << "the mock BlueZ refused " << method.toStdString() << ": " << reply.errorName().toStdString()
                      << " " << reply.errorMessage().toStdString();
        return {};
    }
    return reply.arguments();
}

void MockBluez::setPowered(bool powered) { call(QStringLiteral("SetPowered"), {powered}); }

QString MockBluez::addLeDevice(const QString& address, const QString& name, const QStringList& serviceUuids,
                               int rssi) {
    // D-Bus tells integer widths apart: the cast sends the strength as a 16-bit integer, where a
    // plain int would go out as a 32-bit one.
    const QVariantList reply = call(QStringLiteral("AddLEDevice"),
                                    {address, name, serviceUuids, QVariant::fromValue(static_cast<qint16>(rssi))});
    return reply.isEmpty() ? QString() : reply.constFirst().value<QDBusObjectPath>().path();
}

void MockBluez::setAnswersConnections(const QString& device, bool answers) {
    // Wrapped so that it travels as the D-Bus type object path; a bare QString would be sent as a
    // string.
    call(QStringLiteral("SetAnswersConnections"), {QVariant::fromValue(QDBusObjectPath(device)), answers});
}

bool MockBluez::isConnecting(const QString& device) {
    const QVariantList reply = call(QStringLiteral("IsConnecting"), {QVariant::fromValue(QDBusObjectPath(device))});
    // False also stands for a call that failed, which the test failure from call() tells apart.
    return !reply.isEmpty() && reply.constFirst().toBool();
}

void MockBluez::dropLink(const QString& device) {
    call(QStringLiteral("DropLink"), {QVariant::fromValue(QDBusObjectPath(device))});
}

void MockBluez::bridgeRadio(const QString& socket) { call(QStringLiteral("BridgeRadio"), {socket}); }

void MockBluez::setMtuProperty(bool present) { call(QStringLiteral("SetMtuProperty"), {present}); }

QList<QByteArray> MockBluez::writtenValues(const QString& device) {
    const QVariantList reply = call(QStringLiteral("WrittenValues"), {QVariant::fromValue(QDBusObjectPath(device))});
    // QtDBus hands over an array of byte arrays still packed in a QDBusArgument, so qdbus_cast
    // unpacks it, where a simple value would do with value().
    return reply.isEmpty() ? QList<QByteArray>() : qdbus_cast<QList<QByteArray>>(reply.constFirst());
}

} // namespace peliko::test
