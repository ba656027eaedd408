/*
 * Runs a whole print in real time, with the service in the test process and the printer in a child
 * process, joined by a socket path in a temporary folder. The service's reports pass through the
 * recording delegate into a dialogue, which the waits drain into one list. The printer's side is
 * read from the transcript and image files it writes. The order matters: the frames of the
 * connection phase are counted before the image is sent, and the printer quits before its files
 * are checked.
 */
#include "link/Printing/PelikoImageData.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "tests/link/PrintImageFixture.h"
#include "tests/support/EventLoop.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace peliko {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;
using testing::ElementsAre;

// Real time on a machine that may be loaded and under the sanitizers: the
// waits end as soon as their condition holds, the deadlines only catch a hang.
constexpr auto kConnectDeadline = 30s;
constexpr auto kTransferDeadline = 120s;
constexpr auto kCopyDeadline = 60s;
// Passed to the printer and also used to work out the expected number of data frames, so the two
// stay in step.
constexpr std::uint32_t kFrameSize = 990;

// A file that cannot be opened reads as empty, so a transcript that does not exist yet simply
// holds no requests.
QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The request frames the printer program wrote into its transcript, by name.
Lines requestsIn(const QString& transcript) {
    Lines names;
    for (const QByteArray& line : contentsOf(transcript).split('\n')) {
        // The prefix is 8 characters long, so mid(8) starts at the hex digits. Other transcript
        // lines and the empty piece after the last newline are skipped.
        if (line.startsWith("request ")) {
            const QByteArray frame = QByteArray::fromHex(line.mid(8));
            names.push_back(test::frameName(Bytes(frame.begin(), frame.end())));
        }
    }
    return names;
}

// Lines begin with an elapsed time that varies in real time, so only their endings can be
// compared.
std::size_t countEndingWith(const Lines& lines, std::string_view ending) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& line) { return line.ends_with(ending); }));
}

// The application's printer service, on the platform's central as the
// application makes it, against the simulated printer running as its own
// program on a real Unix socket, in real time: a whole print of two copies.
TEST(PrintProcess, TheApplicationPrintsTwoCopiesOnTheSimulatedPrinterProgram) {
    // Declared first and so destroyed last, after the service and the printer process that use
    // paths inside it.
    QTemporaryDir folder;
    const QString socket = folder.filePath(QStringLiteral("radio"));
    const QString images = folder.filePath(QStringLiteral("images"));
    const QString transcript = folder.filePath(QStringLiteral("transcript"));
    QProcess printer;
    printer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    printer.start(QStringLiteral(PELIKO_SIMULATED_PRINTER),
                  {QStringLiteral("--socket"), socket, QStringLiteral("--images"), images,
                   QStringLiteral("--transcript"), transcript, QStringLiteral("--frame-size"),
                   QString::number(kFrameSize), QStringLiteral("--busy-ms"), QStringLiteral("300")});
    ASSERT_TRUE(printer.waitForStarted());

    // The path must be in the environment before the service is built with makeBluetoothCentral,
    // which is given no path itself.
    qputenv("PELIKO_VIRTUAL_RADIO", socket.toLocal8Bit());
    PelikoService service(makeBluetoothCentral);
    test::Dialogue dialogue(Scheduler::shared());
    service.delegate = std::make_shared<test::RecordingDelegate>(dialogue, service);
    Lines reports;
    // Each poll empties the dialogue, so the lines are gathered in reports and none is lost
    // between polls. A task error also ends the wait, so a failed print shows up at the error
    // check below instead of running to the deadline.
    const auto reported = [&](std::string_view ending, std::size_t times = 1) {
        for (std::string& line : dialogue.take()) {
            reports.push_back(std::move(line));
        }
        return countEndingWith(reports, ending) >= times || !test::linesWith(reports, "taskError").empty();
    };

    service.startScanning();
    ASSERT_TRUE(test::waitUntil([&] { return !service.devices().empty(); }, kConnectDeadline));
    service.connectDevice(service.devices().front());
    ASSERT_TRUE(test::waitUntil([&] { return reported("didFetchConnectedDeviceDetails PELIKO-P-A3-0001"); },
                                kConnectDeadline));
    // Marks where the connection's own requests end; clearing the reports does the same for the
    // service's side. What follows belongs to the print alone.
    const std::size_t fetchFrames = requestsIn(transcript).size();
    reports.clear();

    const Image image = test::realJpeg();
    // The expected bytes are made from the same image and size limit, and from the central's mtu
    // as it stands once the printer is connected.
    const PelikoImageData made(image, SID::PRINT_IMAGE_DOWNLOAD, test::kSizeLimitKb, true,
                               static_cast<std::int64_t>(service.central().mtu));
    const QByteArray expected(reinterpret_cast<const char*>(made.array().data()),
                              static_cast<qsizetype>(made.byteCount()));
    service.sendPrintImage(image, test::kSizeLimitKb, PICTURE_OPTION::PICINF_PICOP_NONE, false);
    ASSERT_TRUE(test::waitUntil([&] { return reported("didEnd IMAGE_TRANSFER"); }, kTransferDeadline));
    // The reports are not cleared between copies, so the second pass waits for two endings; the
    // first copy's ending cannot satisfy it.
    for (std::size_t copy = 1; copy <= 2; ++copy) {
        service.startPrintImage();
        ASSERT_TRUE(test::waitUntil([&] { return reported("didEnd PRINTING", copy); }, kCopyDeadline));
    }
    printer.write("quit\n");
    // The printer must have exited before its transcript and images are read, so that both are
    // complete.
    ASSERT_TRUE(printer.waitForFinished(10000));

    EXPECT_THAT(test::linesWith(reports, "taskError"), testing::IsEmpty());
    Lines milestones;
    for (const std::string& line : reports) {
        // Progress lines end in a task name too and are left out. The time is cut off: "812 ms
        // didEnd PRINTING" becomes "didEnd PRINTING".
        if (line.find("taskRunning") == std::string::npos &&
            (line.ends_with(" IMAGE_TRANSFER") || line.ends_with(" PRINTING"))) {
            milestones.push_back(line.substr(line.find(" ms ") + 4));
        }
    }
    EXPECT_THAT(milestones, ElementsAre("didStart IMAGE_TRANSFER", "didEnd IMAGE_TRANSFER", "didStart PRINTING",
                                        "didEnd PRINTING", "didStart PRINTING", "didEnd PRINTING"));
    const Lines progress = test::linesWith(reports, "taskRunning");
    ASSERT_FALSE(progress.empty());
    EXPECT_THAT(progress.front(), testing::EndsWith("taskRunning 0 IMAGE_TRANSFER"));
    EXPECT_EQ(countEndingWith(progress, "taskRunning 100 IMAGE_TRANSFER"), 1u);

    const Lines all = requestsIn(transcript);
    // Guards the iterator arithmetic below, which must not pass the end of the list.
    ASSERT_GE(all.size(), fetchFrames);
    const Lines sent(all.begin() + static_cast<std::ptrdiff_t>(fetchFrames), all.end());
    // Rounds up to whole frames: 990 bytes take one frame, 991 bytes take (991 + 989) / 990 = 2.
    const Lines transfer = test::transferFrames((made.byteCount() + kFrameSize - 1) / kFrameSize);
    ASSERT_GE(sent.size(), transfer.size());
    EXPECT_EQ(Lines(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(transfer.size())), transfer);
    // Each copy: a status, the print command, then status polls until the printer is idle.
    Lines copies(sent.begin() + static_cast<std::ptrdiff_t>(transfer.size()), sent.end());
    // The number of status polls depends on real time, so runs of equal names shrink to one. The
    // last polls of the first copy also merge with the status that opens the second, which leaves
    // five entries.
    copies.erase(std::unique(copies.begin(), copies.end()), copies.end());
    EXPECT_THAT(copies, ElementsAre("SUPPORT_FUNCTION_INFO 2", "PRINT_IMAGE", "SUPPORT_FUNCTION_INFO 2", "PRINT_IMAGE",
                                    "SUPPORT_FUNCTION_INFO 2"));

    EXPECT_EQ(contentsOf(folder.filePath(QStringLiteral("images/print-001.jpg"))), expected);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("images/print-002.jpg"))))
        << "the second copy prints the image the printer holds";
    EXPECT_LE(expected.size(), static_cast<qsizetype>(test::kLargestJpeg));
}

} // namespace
} // namespace peliko
