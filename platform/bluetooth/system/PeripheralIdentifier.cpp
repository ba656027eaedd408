#include "PeripheralIdentifier.h"

#include "platform/bluetooth/system/QtUuid.h"

#include <QBluetoothAddress>

namespace peliko::system {
namespace {

// The namespace of the name-based peripheral identifiers.
const QUuid kIdentifierNamespace(QStringLiteral("{3b2f6c1e-8d0a-5e47-9c61-2a7d4f0b8e35}"));

} // namespace

BluetoothUuid peripheralIdentifier(const QString& address) {
    return fromQt(QUuid::createUuidV5(kIdentifierNamespace, QBluetoothAddress(address).toString()));
}

} // namespace peliko::system
