/*
 * Asks BlueZ for all its managed objects in one asynchronous call, then searches the reply for the
 * MTU. The device's object path is found by its address first, and its characteristics are then
 * recognised by their paths beneath it. A failed call, an unknown device and a missing property
 * all end in an empty answer.
 */
#include "BluezMtu.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

#include <algorithm>

namespace peliko::system {
namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

QString devicePath(const ManagedObjects& objects, const QString& address) {
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        const auto device = object->find(QStringLiteral("org.bluez.Device1"));
        if (device != object->end() &&
            device->value(QStringLiteral("Address")).toString().compare(address, Qt::CaseInsensitive) == 0) {
            return object.key().path();
        }
    }
    return {};
}

// Every characteristic of one connection carries the same MTU; the smallest
// is taken all the same, so that a write fits whichever one it goes to.
std::optional<int> mtuOf(const ManagedObjects& objects, const QString& address) {
    const QString device = devicePath(objects, address);
    if (device.isEmpty()) {
        return std::nullopt;
    }
    std::optional<int> smallest;
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        // The added slash keeps out a sibling whose path merely begins alike: for /a/dev_1, the
        // path /a/dev_1/service2 passes and /a/dev_12 does not.
        if (!object.key().path().startsWith(device + QLatin1Char('/'))) {
            continue;
        }
        const auto characteristic = object->find(QStringLiteral("org.bluez.GattCharacteristic1"));
        if (characteristic == object->end() || !characteristic->contains(QStringLiteral("MTU"))) {
            continue;
        }
        const int mtu = characteristic->value(QStringLiteral("MTU")).toInt();
        // The first value stands by itself; 517 followed by 247 gives 247.
        smallest = smallest ? std::min(*smallest, mtu) : mtu;
    }
    return smallest;
}

} // namespace

void readBluezMtu(const QBluetoothAddress& device, QObject* context, std::function<void(std::optional<int>)> answer) {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.bluez"), QStringLiteral("/"),
                                       QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                                       QStringLiteral("GetManagedObjects"));
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), context);
    // With `context` as the receiver the handler cannot run after its destruction, and the
    // watcher, its child, goes with it.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, address = device.toString(), answer = std::move(answer)] {
                         // Deletion is deferred because the watcher is still emitting this signal
                         // and its reply is read below.
                         watcher->deleteLater();
                         const QDBusMessage reply = watcher->reply();
                         if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                             answer(std::nullopt);
                             return;
                         }
                         answer(mtuOf(qdbus_cast<ManagedObjects>(reply.arguments().constFirst()), address));
                     });
}

} // namespace peliko::system
