/*
 * Brings the program to the point where Print can be pressed, then plays the person's part. What
 * makes a printer known is written to the configuration before the start; the program then
 * reconnects by itself, and its preview is closed. The overload for the simulated printer only
 * supplies the identifier and the radio's socket to the general one. A failed ASSERT leaves just
 * the function it stands in, so the tests wrap these calls in ASSERT_NO_FATAL_FAILURE.
 */
#include "PrintRunOnDisplay.h"

#include "link/Service/BTConnectionService.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QProcess>
#include <QSettings>

namespace peliko::test {

void rememberPrinter(DisplayProgram& program, const QString& identifier) {
    const simulator::PrinterRadioSettings printer;
    QProcess sampleJob;
    // The tool runs in the program's own environment, so that both use the same home and
    // configuration; offscreen spares it a display.
    QProcessEnvironment environment = program.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    sampleJob.setProcessEnvironment(environment);
    sampleJob.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sampleJob.start(QStringLiteral(PELIKO_SAMPLE_JOB),
                    {kJob, QStringLiteral("--remember"), QString::fromStdString(printer.name)});
    ASSERT_TRUE(sampleJob.waitForFinished(30000));
    ASSERT_EQ(sampleJob.exitCode(), 0);

    QSettings defaults(program.configFolder() + QStringLiteral("/peliko/StrandVexa2PrinterDriver.conf"),
                       QSettings::IniFormat);
    defaults.setValue(QLatin1String(BTConnectionService::kConnectedDeviceKey), identifier);
    defaults.setValue(QLatin1String(BTConnectionService::kRecentlyConnectedDeviceKey), identifier);
    // Writes the file now, so that status() can tell a failed write and the program finds both
    // keys at its start.
    defaults.sync();
    ASSERT_EQ(defaults.status(), QSettings::NoError);
}

void PrintRunOnDisplay::startAndReconnect(const QString& identifier,
                                          const std::function<void(DisplayProgram&)>& prepare) {
    start(kApplication, {kJob, QStringLiteral("2")}, [&](DisplayProgram& program) {
        // Comes first, as rememberPrinter copies the program's environment for its tool.
        prepare(program);
        rememberPrinter(program, identifier);
    });
    ASSERT_TRUE(person_.findWindow(mainWindowName())) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForOutput("didFetchConnectedDeviceDetails\n", kReconnectDeadline))
        << program_->output().toStdString();
    closePreview();
}

void PrintRunOnDisplay::startAndReconnect(SimulatedPrinterProgram& printer) {
    ASSERT_TRUE(printer.isListening());
    const simulator::PrinterRadioSettings radio;
    startAndReconnect(QString::fromStdString(radio.identifier.toString()), [&printer](DisplayProgram& program) {
        program.setEnvironmentVariable(QStringLiteral("PELIKO_VIRTUAL_RADIO"), printer.socket());
    });
}

void PrintRunOnDisplay::pressPrint() { clickInMainView(kPrintButton); }

// The deadline covers only the alert's coming; the exit has its own wait, which must succeed
// before the status is read.
void PrintRunOnDisplay::answerTheFailureAlert(const QString& name, std::chrono::milliseconds deadline) {
    const auto alert = person_.findWindow(name, deadline);
    ASSERT_TRUE(alert) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*alert, {"Return"})) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForExit());
    EXPECT_EQ(program_->exitCode(), 255);
}

} // namespace peliko::test
