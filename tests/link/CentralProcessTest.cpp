/*
 * Starts the simulated printer as a child process and takes the central through a scan, a
 * connection, the information fetch and a disconnection, waiting on conditions instead of fixed
 * times. The recording service gathers report lines, which the test moves into its own list and
 * matches by their endings. Central, radio and service run on the shared scheduler.
 */
#include "link/Service/BTConnectionService.h"
#include "link/Service/BTDataService.h"
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "protocol/Data/Request/InfoRequests.h"
#include "protocol/Response.h"
#include "tests/link/RecordingPrinterService.h"
#include "tests/support/EventLoop.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

// Compares the end of a line only, so whatever stands in front of it may differ from run to run.
// An empty list gives false.
bool hasLine(const std::vector<std::string>& lines, std::string_view ending) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.ends_with(ending); });
}

// The printer link's central and data channel against the simulated printer
// running as its own program on a real Unix socket, in real time.
TEST(CentralAndPrinterProcess, ConnectFetchAndDisconnectOverARealSocket) {
    QTemporaryDir folder;
    const QString socket = folder.filePath(QStringLiteral("radio"));
    QProcess printer;
    printer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    printer.start(QStringLiteral(PELIKO_SIMULATED_PRINTER),
                  {QStringLiteral("--socket"), socket, QStringLiteral("--generation"), QStringLiteral("first")});
    // A started process need not be listening yet; the scan below is what waits for the radio.
    ASSERT_TRUE(printer.waitForStarted());

    test::RecordingPrinterService service(Scheduler::shared());
    const auto central = std::make_shared<BTConnectionService>(
        std::make_unique<radio::VirtualRadioCentral>(socket, Scheduler::shared()), service);
    service.attach(*central);
    std::vector<std::string> reports;
    // take() hands over the lines gathered so far, so they are appended here to outlast the next
    // call.
    const auto collect = [&] {
        for (std::string& line : service.take()) {
            reports.push_back(std::move(line));
        }
    };

    // Asked for before the radio is reached, the scan starts once Bluetooth is on.
    central->startRunning();
    ASSERT_TRUE(test::waitUntil([&] { return !central->devices.empty(); }));
    central->connectDevice(central->devices.front(), true);
    ASSERT_TRUE(test::waitUntil([&] {
        const auto task = std::dynamic_pointer_cast<test::StandInTask>(service.runningTask);
        return task && task->replies.size() == 2 && central->info &&
               central->info->deviceInfo->softwareRevision == "0104";
    }));
    collect();
    EXPECT_TRUE(hasLine(reports, "didConnect PELIKO-P-A3-0001"));
    EXPECT_TRUE(hasLine(reports, "getBasicInfo"));
    EXPECT_EQ(central->info->deviceInfo->manufactureName, "VORTALUX");
    EXPECT_EQ(central->writeCharacteristic->uuid().toShortestString(), "FFE9");

    const auto task = std::dynamic_pointer_cast<test::StandInTask>(service.runningTask);
    EXPECT_NO_THROW(Response(std::optional<Bytes>(task->replies[0])).validate());

    central->isManualDisConnect = true;
    central->disconnectDevice(central->connectedDevice, true);
    // Collects during the wait, because the closing lines arrive while it lasts.
    ASSERT_TRUE(test::waitUntil([&] {
        collect();
        return hasLine(reports, "clearTask");
    }));
    EXPECT_TRUE(hasLine(reports, "didDisconnectDevice PELIKO-P-A3-0001 (1003, F3, E0001)"));

    printer.write("quit\n");
    EXPECT_TRUE(printer.waitForFinished(5000));
}

} // namespace
} // namespace peliko
