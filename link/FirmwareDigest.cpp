/*
 * Hashes the bytes through a view, without copying them, and writes the 32-byte result as text.
 */
#include "FirmwareDigest.h"

#include <QByteArrayView>
#include <QCryptographicHash>

namespace peliko {

std::string firmwareDigest(ByteView firmwareData) {
    const QByteArrayView bytes(firmwareData.data(), static_cast<qsizetype>(firmwareData.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

} // namespace peliko
