/*
 * Runs the simulated printer as a child process and watches it by two ways. Its standard output,
 * gathered in said_, tells that it listens and how many scans have started; the transcript and the
 * images in the temporary folder are read afresh for each question. Commands go to it as lines on
 * its standard input. The constructor reports a failed start only through isListening(), which a
 * test must check before it relies on the rest.
 */
#include "SimulatedPrinterProgram.h"

#include "protocol/Response.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

namespace peliko::test {
namespace {
// Deadlines that only catch a printer that hangs.
constexpr int kStartMilliseconds = 20000;
constexpr int kStopMilliseconds = 5000;

// A transcript line is the kind, a space and the frame in hexadecimal: "reply 0a1b" gives the two
// bytes 0a 1b for the kind "reply". A file that can't be opened gives an empty list, just like one
// without such lines.
QList<QByteArray> transcriptLines(const QString& path, const QByteArray& kind) {
    QFile file(path);
    QList<QByteArray> frames;
    if (!file.open(QIODevice::ReadOnly)) {
        return frames;
    }
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(kind + ' ')) {
            frames.append(QByteArray::fromHex(line.mid(kind.size() + 1)));
        }
    }
    return frames;
}

} // namespace

SimulatedPrinterProgram::SimulatedPrinterProgram(const QStringList& options) {
    if (!folder_.isValid()) {
        return;
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(PELIKO_SIMULATED_PRINTER),
                   QStringList{QStringLiteral("--socket"), socket(), QStringLiteral("--images"),
                               folder_.filePath(QStringLiteral("images")), QStringLiteral("--transcript"),
                               folder_.filePath(QStringLiteral("transcript"))} +
                       options);
    // One deadline for the whole loop, however many pieces the output comes in. They are joined in
    // said_, since the awaited words may be split between two reads.
    const QDeadlineTimer deadline(kStartMilliseconds);
    while (!said_.contains("listening on")) {
        if (!process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            return;
        }
        said_ += process_.readAllStandardOutput();
    }
    listening_ = true;
}

SimulatedPrinterProgram::~SimulatedPrinterProgram() {
    if (process_.state() == QProcess::NotRunning) {
        return;
    }
    // The printer must have ended before the members go, as folder_ removes the files it writes
    // to. The wait after kill() lets QProcess see the end.
    process_.write("quit\n");
    if (!process_.waitForFinished(kStopMilliseconds)) {
        process_.kill();
        process_.waitForFinished(kStopMilliseconds);
    }
}

int SimulatedPrinterProgram::startedScans() {
    said_ += process_.readAllStandardOutput();
    return static_cast<int>(said_.count("scan started\n"));
}

bool SimulatedPrinterProgram::waitForStartedScans(int count, std::chrono::milliseconds deadline) {
    const QDeadlineTimer timer(deadline);
    // startedScans() first takes in what has already arrived, since waitForReadyRead() wakes only
    // for new output; other lines merely cause another round.
    while (startedScans() < count) {
        if (!process_.waitForReadyRead(static_cast<int>(timer.remainingTime()))) {
            return false;
        }
    }
    return true;
}

QStringList SimulatedPrinterProgram::receivedImages() const {
    const QDir images(folder_.filePath(QStringLiteral("images")));
    QStringList paths;
    for (const QString& name : images.entryList({QStringLiteral("print-*.jpg")}, QDir::Files, QDir::Name)) {
        paths.append(images.filePath(name));
    }
    return paths;
}

QList<QByteArray> SimulatedPrinterProgram::receivedWrites() const {
    return transcriptLines(folder_.filePath(QStringLiteral("transcript")), "write");
}

QList<QByteArray> SimulatedPrinterProgram::receivedRequests() const {
    return transcriptLines(folder_.filePath(QStringLiteral("transcript")), "request");
}

QList<QByteArray> SimulatedPrinterProgram::sentReplies() const {
    return transcriptLines(folder_.filePath(QStringLiteral("transcript")), "reply");
}

int SimulatedPrinterProgram::printedCopies() const {
    int copies = 0;
    for (const QByteArray& frame : sentReplies()) {
        const Response reply(Bytes(frame.begin(), frame.end()));
        // Counts accepted print commands, not transfers: one image printed three times adds 3, a
        // refused command 0.
        copies += reply.sid() == SID::PRINT_IMAGE && reply.resultCode() == PelikoResult::OK ? 1 : 0;
    }
    return copies;
}

void SimulatedPrinterProgram::loadFilm(int sheets) { say(QByteArrayLiteral("film ") + QByteArray::number(sheets)); }

void SimulatedPrinterProgram::switchAdapter(bool on) { say(on ? QByteArrayLiteral("on") : QByteArrayLiteral("off")); }

void SimulatedPrinterProgram::answerNextStatusBusy() { say(QByteArrayLiteral("busy")); }

bool SimulatedPrinterProgram::waitForTranscript(const std::function<bool()>& holds,
                                                std::chrono::milliseconds deadline) {
    QFileSystemWatcher transcript({folder_.filePath(QStringLiteral("transcript"))});
    QEventLoop waiting;
    QObject::connect(&transcript, &QFileSystemWatcher::fileChanged, &waiting, [&] {
        if (holds()) {
            waiting.quit();
        }
    });
    QTimer::singleShot(deadline, &waiting, &QEventLoop::quit);
    // Asked once the watcher is in place, so that a line written before it is not missed; a quit()
    // before exec() would have no effect. `holds` is called repeatedly and must read the
    // transcript anew each time.
    if (!holds()) {
        waiting.exec();
    }
    return holds();
}

void SimulatedPrinterProgram::say(const QByteArray& line) {
    process_.write(line + '\n');
    // Pushes the line out without an event loop. It does not wait for the printer to act on it.
    process_.waitForBytesWritten(kStopMilliseconds);
}

} // namespace peliko::test
