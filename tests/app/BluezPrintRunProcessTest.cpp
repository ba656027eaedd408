#include "PrintRunOnDisplay.h"
#include "SimulatedPrinterProgram.h"

#include "platform/bluetooth/system/PeripheralIdentifier.h"
#include "protocol/Bytes.h"
#include "protocol/SID.h"
#include "tests/support/bluez/MockBluez.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

// The application on the system's Bluetooth: with no virtual radio named it
// talks to BlueZ, here the mock on this test's own bus (with-mock-bluez),
// whose printer is the simulated printer program behind the radio bridge.

namespace peliko::test {
namespace {

// "Ab", length, mode and type before a data packet's sequence number, and
// its checksum after the chunk.
constexpr qsizetype kPacketHeader = 6 + 4;
constexpr qsizetype kFrameOverhead = kPacketHeader + 1;

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The image a print's writes carry: the writes joined into request frames by
// their length field, the chunks of the data packets in order, cut to the
// byte count the start of the transfer announces (the last packet is padded).
QByteArray imageCarriedBy(const QList<QByteArray>& writes) {
    const QByteArray stream = writes.join();
    QByteArray image;
    std::uint32_t announced = 0;
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const ByteView header(reinterpret_cast<const std::uint8_t*>(stream.constData() + at), 4);
        const qsizetype length = getUInt16(header, 2);
        if (length < 7) {
            ADD_FAILURE() << "a frame of " << length << " bytes at " << at;
            return {};
        }
        const QByteArray frame = stream.mid(at, length);
        const ByteView bytes(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                             static_cast<std::size_t>(frame.size()));
        const SID sid = SID::parse(bytes[4], bytes[5]);
        if (sid == SID::PRINT_IMAGE_DOWNLOAD_START) {
            announced = getUInt32(bytes, 6 + 4);
        } else if (sid == SID::PRINT_IMAGE_DOWNLOAD && frame.size() > kFrameOverhead) {
            image += frame.mid(kPacketHeader, frame.size() - kFrameOverhead);
        }
        at += length;
    }
    return image.left(announced);
}

class BluezPrintRun : public PrintRunOnDisplay {
protected:
    MockBluez mock_;
};

// BlueZ tells an MTU of 517, so every packet of the printer's 503-byte
// frames goes out in one write. Byte for byte: what the application wrote to
// BlueZ's characteristic (the mock's record) is what the printer received
// (its transcript), and the JPEG those writes carry is the image the printer
// saved; the application's JPEG leaves it only through those writes.
TEST_F(BluezPrintRun, AClickOnPrintPrintsTheApplicationsJpegThroughBluezOnTheSimulatedPrinter) {
    SimulatedPrinterProgram printer({QStringLiteral("--mtu"), QStringLiteral("517"), QStringLiteral("--frame-size"),
                                     QStringLiteral("503"), QStringLiteral("--busy-ms"), QStringLiteral("100"),
                                     QStringLiteral("--print-seconds"), QStringLiteral("1")});
    ASSERT_TRUE(printer.isListening());
    mock_.bridgeRadio(printer.socket());
    const QString identifier = QString::fromStdString(system::peripheralIdentifier(kBridgedAddress).toString());
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(identifier, [](DisplayProgram& program) {
        program.removeEnvironmentVariable(QStringLiteral("PELIKO_VIRTUAL_RADIO"));
    }));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    ASSERT_TRUE(program_->waitForExit(kPrintDeadline));
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_EQ(printer.printedCopies(), 2);
    EXPECT_FALSE(QFileInfo::exists(jobFolder()));

    const QList<QByteArray> written = mock_.writtenValues(QLatin1String(kBridgedDevice));
    EXPECT_EQ(written, printer.receivedWrites()) << "the bridge passes every write on unchanged";
    EXPECT_EQ(written.size(), printer.receivedRequests().size()) << "every frame went out in one write";
    const QStringList images = printer.receivedImages();
    ASSERT_EQ(images.size(), 1) << "one transfer, printed twice";
    const QByteArray saved = contentsOf(images.front());
    EXPECT_EQ(saved, imageCarriedBy(written));
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(saved, "JPEG"));
    EXPECT_EQ(decoded.size(), QSize(1260, 840));
}

} // namespace
} // namespace peliko::test
