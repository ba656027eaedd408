#include "link/Printing/PelikoImageData.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "tests/link/PrintImageFixture.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/EventLoop.h"
#include "tests/support/VirtualScheduler.h"
#include "tests/support/bluez/MockBluez.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

// The printer link on the system's Bluetooth backend (Qt Bluetooth), against
// the mock BlueZ on this test's own bus (with-mock-bluez).

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::ElementsAre;
using testing::IsEmpty;

// Real time on a machine that may be loaded and under the sanitizers: the
// waits end as soon as their condition holds, the deadlines only catch a hang.
constexpr auto kDeadline = 60s;

Lines linesWith(const Lines& lines, std::string_view word) {
    Lines found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.find(word) != std::string::npos; });
    return found;
}

// The central's connect timer runs on the injected scheduler, in virtual time;
// BlueZ's side runs in real time and is waited for.
TEST(SystemBackendCentral, GivesUpAPrinterThatNeverAnswersAfterFifteenSeconds) {
    qunsetenv("PELIKO_VIRTUAL_RADIO");
    test::VirtualScheduler scheduler;
    ScopedScheduler scope(scheduler);
    test::MockBluez mock;
    const QString silent = mock.addLeDevice(QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("PELIKO-P-A3-0001"),
                                            {QStringLiteral("0000E0FF-3C17-D293-8E48-14FE2E4DA212")}, -60);
    mock.setAnswersConnections(silent, false);
    test::RecordingPrinterService service(scheduler);
    const auto central = std::make_shared<BTConnectionService>(makeBluetoothCentral(), service);
    service.attach(*central);

    central->startRunning();
    ASSERT_TRUE(test::waitUntil([&] { return !central->devices.empty(); }, kDeadline));
    central->connectDevice(central->devices.front(), true);
    scheduler.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return mock.isConnecting(silent); }, kDeadline)) << "BlueZ is asked to connect";
    scheduler.advance(15s - 1ms);
    EXPECT_THAT(linesWith(service.take(), "didFailToConnect"), IsEmpty());
    EXPECT_TRUE(mock.isConnecting(silent));

    scheduler.advance(1ms);
    EXPECT_THAT(linesWith(service.take(), "didFailToConnect"),
                ElementsAre("16000 ms didFailToConnect PELIKO-P-A3-0001 (1010, F3, E0001)"));
    EXPECT_TRUE(central->isFailedToConnect);
    EXPECT_TRUE(test::waitUntil([&] { return !mock.isConnecting(silent); }, kDeadline))
        << "the attempt is cancelled at BlueZ too";
    EXPECT_EQ(central->devices.front()->state(), PeripheralState::disconnected);
}

// Bluetooth switched off while a printer is connected: the printer is not
// reported lost on its own (which the window shows as a printer switched
// off), but cleaned up with the state change.
TEST(SystemBackendCentral, SwitchingBluetoothOffWhileConnectedIsReportedAsBluetoothOff) {
    qunsetenv("PELIKO_VIRTUAL_RADIO");
    test::VirtualScheduler scheduler;
    ScopedScheduler scope(scheduler);
    test::MockBluez mock;
    mock.addLeDevice(QStringLiteral("C0:FF:EE:00:00:01"), QStringLiteral("PELIKO-P-A3-0001"),
                     {QStringLiteral("0000E0FF-3C17-D293-8E48-14FE2E4DA212")}, -60);
    test::RecordingPrinterService service(scheduler);
    const auto central = std::make_shared<BTConnectionService>(makeBluetoothCentral(), service);
    service.attach(*central);
    central->startRunning();
    ASSERT_TRUE(test::waitUntil([&] { return !central->devices.empty(); }, kDeadline));
    central->connectDevice(central->devices.front(), true);
    scheduler.advance(1s);
    ASSERT_TRUE(test::waitUntil([&] { return central->connectedDevice != nullptr; }, kDeadline));
    service.take();

    mock.setPowered(false);
    ASSERT_TRUE(test::waitUntil([&] { return central->centralManager().state() == CentralState::poweredOff; },
                                kDeadline));
    EXPECT_THAT(linesWith(service.take(), " did"),
                ElementsAre("1000 ms didDisconnectDevice PELIKO-P-A3-0001 (1003, F3, E0001)",
                            "1000 ms didChangeBluetoothState POWER_OFF (1003, F3, DE004)"));
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of the printer program's transcript of one kind ("write", "request").
qsizetype transcriptCount(const QString& transcript, const QByteArray& kind) {
    const QList<QByteArray> lines = contentsOf(transcript).split('\n');
    return std::count_if(lines.begin(), lines.end(),
                         [&](const QByteArray& line) { return line.startsWith(kind + ' '); });
}

// The application's printer service on the platform's central, as the
// application makes it with no virtual radio named: Qt Bluetooth, the mock
// BlueZ, the radio bridge and the simulated printer program. BlueZ tells an
// MTU of 517, so each packet of the frame size the printer asks for goes out
// in one write.
TEST(SystemBackendPrint, ThePrinterServicePrintsAPhotographThroughBluezOnTheSimulatedPrinter) {
    qunsetenv("PELIKO_VIRTUAL_RADIO");
    QTemporaryDir folder;
    const QString socket = folder.filePath(QStringLiteral("radio"));
    const QString images = folder.filePath(QStringLiteral("images"));
    const QString transcript = folder.filePath(QStringLiteral("transcript"));
    QProcess printer;
    printer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    printer.start(QStringLiteral(PELIKO_SIMULATED_PRINTER),
                  {QStringLiteral("--socket"), socket, QStringLiteral("--images"), images,
                   QStringLiteral("--transcript"), transcript, QStringLiteral("--mtu"), QStringLiteral("517"),
                   QStringLiteral("--frame-size"), QStringLiteral("503"), QStringLiteral("--busy-ms"),
                   QStringLiteral("100")});
    ASSERT_TRUE(test::waitUntil([&] { return printer.canReadLine(); }, kDeadline)) << "the printer listens";
    test::MockBluez mock;
    mock.bridgeRadio(socket);

    PelikoService service(makeBluetoothCentral);
    test::Dialogue dialogue(Scheduler::shared());
    service.delegate = std::make_shared<test::RecordingDelegate>(dialogue, service);
    Lines reports;
    const auto reported = [&](std::string_view ending) {
        for (std::string& line : dialogue.take()) {
            reports.push_back(std::move(line));
        }
        return std::any_of(reports.begin(), reports.end(),
                           [&](const std::string& line) { return line.ends_with(ending); }) ||
               !linesWith(reports, "taskError").empty();
    };

    service.startScanning();
    ASSERT_TRUE(test::waitUntil([&] { return !service.devices().empty(); }, kDeadline));
    service.connectDevice(service.devices().front());
    ASSERT_TRUE(test::waitUntil([&] { return reported("didFetchConnectedDeviceDetails PELIKO-P-A3-0001"); },
                                kDeadline));
    EXPECT_EQ(service.central().mtu, 514u);

    const Image image = test::realJpeg();
    const PelikoImageData made(image, SID::PRINT_IMAGE_DOWNLOAD, test::kSizeLimitKb, true,
                               static_cast<std::int64_t>(service.central().mtu));
    const QByteArray expected(reinterpret_cast<const char*>(made.array().data()),
                              static_cast<qsizetype>(made.byteCount()));
    service.sendPrintImage(image, test::kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    ASSERT_TRUE(test::waitUntil([&] { return reported("didEnd IMAGE_TRANSFER"); }, kDeadline));
    service.startPrintImage();
    ASSERT_TRUE(test::waitUntil([&] { return reported("didEnd PRINTING"); }, kDeadline));
    printer.write("quit\n");
    ASSERT_TRUE(printer.waitForFinished(10000));

    EXPECT_THAT(linesWith(reports, "taskError"), IsEmpty());
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(contentsOf(folder.filePath(QStringLiteral("images/print-001.jpg"))), expected);
    EXPECT_EQ(transcriptCount(transcript, "write"), transcriptCount(transcript, "request"))
        << "every frame went out in one write";
}

} // namespace
} // namespace peliko
