/*
 * Converts UUIDs between the layer's type and Qt's by way of the RFC 4122 byte order, so both
 * sides agree on which byte comes first.
 */
#pragma once

#include "platform/bluetooth/BluetoothUuid.h"

#include <QBluetoothUuid>

#include <algorithm>

namespace peliko::system {

inline QBluetoothUuid toQt(const BluetoothUuid& uuid) {
    const auto& bytes = uuid.bytes();
    return QBluetoothUuid(QUuid::fromRfc4122(QByteArrayView(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<qsizetype>(bytes.size()))));
}

// Takes the base class QUuid, so a QBluetoothUuid can be passed directly.
inline BluetoothUuid fromQt(const QUuid& uuid) {
    const QByteArray rfc4122 = uuid.toRfc4122();
    BluetoothUuid::Bytes bytes{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(rfc4122.constData()), bytes.size(), bytes.begin());
    return BluetoothUuid(bytes);
}

} // namespace peliko::system
