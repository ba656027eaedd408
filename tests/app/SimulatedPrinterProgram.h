#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace peliko::test {

// The project's simulated printer as its own program on a virtual radio of
// its own, keeping the images it receives and a transcript of every frame.
// Ended by its "quit" command, or by its process id, when the object goes.
class SimulatedPrinterProgram {
public:
    // `options` are the printer's own, such as {"--film", "0"}.
    explicit SimulatedPrinterProgram(const QStringList& options = {});
    ~SimulatedPrinterProgram();
    SimulatedPrinterProgram(const SimulatedPrinterProgram&) = delete;
    SimulatedPrinterProgram& operator=(const SimulatedPrinterProgram&) = delete;

    // True once the printer listens on its socket.
    bool isListening() const { return listening_; }
    // The value for PELIKO_VIRTUAL_RADIO.
    QString socket() const { return folder_.filePath(QStringLiteral("radio")); }
    // How many scans applications have started so far; each has heard the
    // printer's advertisement when it counts.
    int startedScans();
    // Waits until applications have started `count` scans in all.
    bool waitForStartedScans(int count, std::chrono::milliseconds deadline = std::chrono::seconds(30));
    // Paths of the images received so far, oldest first.
    QStringList receivedImages() const;
    // The values written to the printer, oldest first.
    QList<QByteArray> receivedWrites() const;
    // The request frames the printer joined from them, oldest first.
    QList<QByteArray> receivedRequests() const;
    // The reply frames the printer sent, oldest first.
    QList<QByteArray> sentReplies() const;
    // How many print commands the printer took, each a sheet of film.
    int printedCopies() const;
    // Loads the running printer with `sheets` of film, as a person refills it.
    void loadFilm(int sheets);
    // Switches the radio's adapter, as a person switches the computer's Bluetooth.
    void switchAdapter(bool on);
    // Has the running printer answer its next printer-status request "busy printing".
    void answerNextStatusBusy();
    // Waits, woken by each line the transcript gains, until `holds` says yes
    // or the deadline passes; whether it holds then.
    bool waitForTranscript(const std::function<bool()>& holds, std::chrono::milliseconds deadline);

private:
    // A line on the printer's standard input.
    void say(const QByteArray& line);

    QTemporaryDir folder_;
    QProcess process_;
    // What the printer has said on its standard output so far.
    QByteArray said_;
    bool listening_ = false;
};

} // namespace peliko::test
