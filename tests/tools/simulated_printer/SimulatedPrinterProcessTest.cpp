/*
 * Runs the simulated printer as a separate program and drives it over a Unix socket in a temporary
 * folder, with real time and no shared memory. Requests go out through the client and central of
 * this process and answers come back the same way, while "off" and "quit" go in on the program's
 * standard input. The images and the transcript it leaves on disk are compared once it has exited.
 * A second test checks that a bad argument ends the program with an error.
 */
#include "platform/bluetooth/virtualradio/VirtualRadioCentral.h"
#include "protocol/Response.h"
#include "tests/support/EventLoop.h"
#include "tests/tools/simulated_printer/RequestFrames.h"
#include "tests/tools/simulated_printer/PrinterClient.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using test::announce;
using test::packet;
using test::request;

// A missing reply and one whose length field differs from its byte count both give UNKNOWN, so a
// cut or joined reply cannot pass for OK.
PelikoResult resultOf(const std::optional<Bytes>& reply) {
    if (!reply) {
        return PelikoResult::UNKNOWN;
    }
    const Response response(reply);
    return response.frameLength() == reply->size() ? response.resultCode() : PelikoResult::UNKNOWN;
}

// A file that cannot be opened reads as empty, so it shows up as a failed comparison.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The printer as its own program on a real Unix socket, the application's
// central in this process, time real: what a user gets with the run command.
TEST(SimulatedPrinterProcess, ServesTheApplicationsCentralOverARealSocket) {
    QTemporaryDir folder;
    const QString socket = folder.filePath(QStringLiteral("radio"));
    QProcess printer;
    printer.setProgram(QStringLiteral(PELIKO_SIMULATED_PRINTER));
    printer.setArguments({QStringLiteral("--socket"), socket, QStringLiteral("--film"), QStringLiteral("3"),
                          QStringLiteral("--busy-ms"), QStringLiteral("200"), QStringLiteral("--transcript"),
                          folder.filePath(QStringLiteral("transcript")), QStringLiteral("--images"),
                          folder.filePath(QStringLiteral("images"))});
    // Only standard error is passed through to the test's own output; standard output stays
    // readable for the wait on "scan started".
    printer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    printer.start();
    ASSERT_TRUE(printer.waitForStarted());

    // The central finds the socket by itself: it tries again every second.
    radio::VirtualRadioCentral central(socket, Scheduler::shared());
    test::PrinterClient client(central, [](const std::function<bool()>& done) { return test::waitUntil(done); });
    ASSERT_TRUE(client.open());
    EXPECT_TRUE(test::waitUntil([&] { return printer.readAllStandardOutput().contains("scan started\n"); }))
        << "the scan that found the printer is told";

    EXPECT_EQ(resultOf(client.exchange(request(SID::SUPPORT_FUNCTION_AND_VERSION_INFO))), PelikoResult::OK);
    const auto status = client.exchange(request(SID::SUPPORT_FUNCTION_INFO, {2}));
    ASSERT_EQ(resultOf(status), PelikoResult::OK);
    EXPECT_EQ(Response(status).payload()[1], 3) << "the film count given on the command line";

    EXPECT_EQ(resultOf(client.exchange(announce(5))), PelikoResult::OK);
    // Five bytes are announced but the packet is padded with zeros to 171, so the saved file must
    // hold just these five.
    Bytes chunk{0xFF, 0xD8, 0xFF, 0xD9, 0x42};
    chunk.resize(171, 0);
    EXPECT_EQ(resultOf(client.exchange(packet(0, chunk))), PelikoResult::OK);
    EXPECT_EQ(resultOf(client.exchange(request(SID::PRINT_IMAGE_DOWNLOAD_END))), PelikoResult::OK);
    EXPECT_EQ(resultOf(client.exchange(request(SID::PRINT_IMAGE))), PelikoResult::OK);
    // This request has to arrive within the 200 ms of --busy-ms that the first print started.
    EXPECT_EQ(resultOf(client.exchange(request(SID::PRINT_IMAGE))), PelikoResult::NOW_PRINTING_ERROR);

    printer.write("off\n");
    // The state is awaited before "quit", so that it is the command that switches the radio off
    // and not the end of the program.
    EXPECT_TRUE(test::waitUntil([&] { return central.state() == CentralState::poweredOff; }));
    printer.write("quit\n");
    ASSERT_TRUE(printer.waitForFinished(5000));
    EXPECT_EQ(printer.exitCode(), 0);

    EXPECT_EQ(contentsOf(folder.filePath(QStringLiteral("images/print-001.jpg"))),
              QByteArray::fromHex("FFD8FFD942"));
    const QList<QByteArray> transcript = contentsOf(folder.filePath(QStringLiteral("transcript"))).split('\n');
    ASSERT_GE(transcript.size(), 3);
    EXPECT_EQ(transcript[0], "write 41620007000055");
    // The 7-byte frame fits in one write, so the write and the request assembled from it have the
    // same bytes.
    EXPECT_EQ(transcript[1], "request 41620007000055");
    EXPECT_TRUE(transcript[2].startsWith("reply 61420010000000")) << transcript[2].constData();
    EXPECT_EQ(transcript.count("request 416200071080C5"), 2) << "both print commands";
}

TEST(SimulatedPrinterProcess, RefusesACommandLineItCannotUse) {
    QProcess printer;
    // 16 is the first value above the accepted range of 0 to 15.
    printer.start(QStringLiteral(PELIKO_SIMULATED_PRINTER), {QStringLiteral("--socket"), QStringLiteral("/tmp/x"),
                                                             QStringLiteral("--film"), QStringLiteral("16")});
    ASSERT_TRUE(printer.waitForFinished(5000));
    EXPECT_EQ(printer.exitCode(), 2);
    EXPECT_THAT(printer.readAllStandardError().toStdString(), testing::HasSubstr("--film takes a number from 0 to 15"));
}

} // namespace
} // namespace peliko
