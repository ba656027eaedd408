/*
 * Runs the simulated printer as a program of its own. The options set up the printer and its
 * faults first, then the radio server starts listening, so the first client meets a printer that
 * is fully prepared. From there the event loop serves the socket and the commands on standard
 * input. Lines on standard output tell a controlling program how far things are. Bad options end
 * with 2, a transcript or socket that cannot be opened with 1.
 */
#include "tools/simulated_printer/PrinterOptions.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

using namespace peliko;
using namespace peliko::simulator;

namespace {

QString hex(const Bytes& bytes) {
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size()))
                                   .toHex()
                                   .toUpper());
}

const char* kindName(TranscriptEntry::Kind kind) {
    switch (kind) {
    case TranscriptEntry::Kind::write:
        return "write";
    case TranscriptEntry::Kind::request:
        return "request";
    case TranscriptEntry::Kind::reply:
        return "reply";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// The highest film count the printer's status can tell.
constexpr int kMostFilm = 15;

// "off" and "on" switch the adapter, "film N" loads the printer with N
// sheets, "busy" answers the next printer-status request "busy printing",
// "quit" ends the program.
void obey(const QByteArray& command, RadioServer& server, SimulatedPrinter& printer) {
    // Stays false unless a whole number follows "film ", so "film x", like the out-of-range "film
    // 16", ends up as an unknown command.
    bool isCount = false;
    const int film = command.startsWith("film ") ? command.mid(5).toInt(&isCount) : 0;
    if (isCount && film >= 0 && film <= kMostFilm) {
        printer.model().settings().filmCount = film;
    } else if (command == "off") {
        server.setAdapterState(CentralState::poweredOff);
    } else if (command == "on") {
        server.setAdapterState(CentralState::poweredOn);
    } else if (command == "busy") {
        printer.model().busyOnce();
    } else if (command == "quit") {
        QCoreApplication::quit();
    } else if (!command.isEmpty()) {
        std::fprintf(stderr, "unknown command: %s\n", command.constData());
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    auto parsed = parsePrinterOptions(QCoreApplication::arguments());
    if (const QString* problem = std::get_if<QString>(&parsed)) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        return 2;
    }
    // Refers into parsed, which therefore has to live as long as the options are used.
    const PrinterOptions& options = std::get<PrinterOptions>(parsed);

    RadioServer server(Scheduler::shared());
    SimulatedPrinter printer(options.radio, options.printer, Scheduler::shared());
    if (options.busyOnce) {
        printer.model().busyOnce();
    }
    if (options.busyAtPacket) {
        printer.model().answerPacketWith(*options.busyAtPacket, PelikoResult::NOW_PRINTING_ERROR);
    }
    if (options.busyAtTransferEnd) {
        printer.model().answerNextWith(SID::PRINT_IMAGE_DOWNLOAD_END, std::nullopt, PelikoResult::NOW_PRINTING_ERROR);
    }
    if (options.silenceAfter) {
        // Set before any client can connect, so the counts run from the printer's very first frame
        // and reply.
        printer.silenceAfter(*options.silenceAfter);
    }
    if (options.badChecksumAtReply) {
        printer.corruptChecksumOfReply(*options.badChecksumAtReply);
    }
    if (options.disconnectAtPacket) {
        printer.disconnectAtPacket(*options.disconnectAtPacket);
    }
    printer.setReplyDelay(options.replyDelay);
    printer.setAnswersConnections(!options.silentToConnections);

    if (!options.imageFolder.isEmpty()) {
        QDir().mkpath(options.imageFolder);
        // The count lives in the lambda and starts anew with each run: the first image is
        // print-001.jpg and replaces one left there by an earlier run.
        printer.model().setImageReceived([folder = options.imageFolder, count = 0](const Bytes& image) mutable {
            QFile file(QDir(folder).filePath(QStringLiteral("print-%1.jpg").arg(++count, 3, 10, QLatin1Char('0'))));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
            }
        });
    }
    QFile transcript(options.transcriptFile);
    if (!options.transcriptFile.isEmpty()) {
        if (!transcript.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(options.transcriptFile));
            return 1;
        }
        // Captures the file by reference; it is a local of main() and so stays open while the
        // event loop runs.
        printer.setTranscriptListener([&transcript](const TranscriptEntry& entry) {
            transcript.write(QStringLiteral("%1 %2\n").arg(QLatin1String(kindName(entry.kind)), hex(entry.bytes)).toLatin1());
            // Lets a reader follow the transcript while the program is still running.
            transcript.flush();
        });
    }

    server.addPeripheral(printer);
    // Whoever drives an application against the printer learns when its scan has heard the printer.
    server.setScanListener([] {
        std::printf("scan started\n");
        // Output to a pipe is buffered in blocks, so without the flush a waiting program would not
        // see the line in time.
        std::fflush(stdout);
    });
    // Done before listening, so no client sees the adapter on first.
    if (options.startPoweredOff) {
        server.setAdapterState(CentralState::poweredOff);
    }
    if (!server.listen(options.socketPath)) {
        std::fprintf(stderr, "cannot listen on %s\n", qPrintable(options.socketPath));
        return 1;
    }
    // Printed only once the socket accepts connections, so a program that waits for this line can
    // connect straight away.
    std::printf("listening on %s\n", qPrintable(options.socketPath));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Input arrives in arbitrary pieces: "of" and then "f\n" must still make one command, so an
    // unfinished line waits here.
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &application, [&] {
        char buffer[256];
        const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (count <= 0) {
            // At end of input the descriptor stays readable and would wake the loop without pause.
            // The printer keeps running, just without further commands.
            input.setEnabled(false);
            return;
        }
        pending.append(buffer, count);
        // One read can bring several lines; each is removed once obeyed, and the search starts
        // again from the front.
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            obey(pending.left(end).trimmed(), server, printer);
            pending.remove(0, end + 1);
        }
    });
    return QCoreApplication::exec();
}
