#include "ApplicationOnDisplay.h"
#include "SimulatedPrinterProgram.h"

#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace peliko::test {
namespace {

using namespace std::chrono_literals;

const QString kJob = QStringLiteral("job");

// Deadlines that only catch a hang, long enough for a print under the sanitizers.
constexpr auto kReconnectDeadline = 60s;
constexpr auto kPrintDeadline = 180s;
// The link gives up on a silent printer after its own time-out.
constexpr auto kSilenceDeadline = 120s;

// Places in the main view, which sits under the window's menu bar. From the
// view's geometry: a 30-point tab strip over the 465-point pane; the print
// bar below them, padded 10 on every side, has two rows of 14 points 2 apart
// in its 30 points. The bar's second row starts 1 + 10 + 9 (the style's layout
// margin) from the window's edge with the 200-point version text, then the
// 270-point button frames, whose last 185 points are Print (60), Cancel (65)
// and Apply (60).
constexpr int kMainViewHeight = 610;
constexpr QPoint kPrintButton(1 + 10 + 9 + 200 + 270 - 185 + 30, 30 + 465 + 10 + 14 + 2 + 7);
// The preview pop-over's OK button has its top-left at (130, 203) of the pop-over.
constexpr QPoint kPreviewOkButton(130 + 10, 203 + 10);

// A printer the program has connected before: its name in the program's
// configuration, written by the sample-job tool, and its identifier where the
// link keeps it.
void rememberPrinter(DisplayProgram& program) {
    const simulator::PrinterRadioSettings printer;
    QProcess sampleJob;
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
    const QString identifier = QString::fromStdString(printer.identifier.toString());
    defaults.setValue(QLatin1String(BTConnectionService::kConnectedDeviceKey), identifier);
    defaults.setValue(QLatin1String(BTConnectionService::kRecentlyConnectedDeviceKey), identifier);
    defaults.sync();
    ASSERT_EQ(defaults.status(), QSettings::NoError);
}

// The printing road of a person whose printer the program remembers: the
// program on a one-page job, its printer in range on the virtual radio.
class PrintRun : public ApplicationOnDisplay {
protected:
    // Starts the program on two copies of the job and waits until it has
    // reconnected and shows its preview, which the person closes.
    void startAndReconnect(SimulatedPrinterProgram& printer) {
        ASSERT_TRUE(printer.isListening());
        start(kApplication, {kJob, QStringLiteral("2")}, [&printer](DisplayProgram& program) {
            program.setEnvironmentVariable(QStringLiteral("PELIKO_VIRTUAL_RADIO"), printer.socket());
            rememberPrinter(program);
        });
        ASSERT_TRUE(person_.findWindow(mainWindowName())) << person_.errorString().toStdString();
        ASSERT_TRUE(program_->waitForOutput("didFetchConnectedDeviceDetails\n", kReconnectDeadline))
            << program_->output().toStdString();
        // The preview pop-over, a window without a title: Qt names it after the program.
        const auto preview = windows_.waitForMappedWindow(QFileInfo(kApplication).fileName());
        ASSERT_TRUE(preview) << "no preview";
        ASSERT_TRUE(person_.click(*preview, kPreviewOkButton)) << person_.errorString().toStdString();
        ASSERT_TRUE(windows_.waitForUnmap(*preview)) << "the preview stays";
    }

    void pressPrint() {
        const auto window = person_.findWindow(mainWindowName());
        ASSERT_TRUE(window) << person_.errorString().toStdString();
        const auto size = person_.windowSize(*window);
        ASSERT_TRUE(size) << person_.errorString().toStdString();
        const int menuBarHeight = size->height() - kMainViewHeight;
        ASSERT_TRUE(person_.click(*window, kPrintButton + QPoint(0, menuBarHeight)))
            << person_.errorString().toStdString();
    }

    QString jobFolder() const { return program_->homeFolder() + QStringLiteral("/Pictures/") + kJob; }
};

TEST_F(PrintRun, AClickOnPrintPrintsTwoCopiesOfTheFilmsSizeAndEndsWithStatusZero) {
    SimulatedPrinterProgram printer({QStringLiteral("--busy-ms"), QStringLiteral("200"),
                                     QStringLiteral("--print-seconds"), QStringLiteral("1")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    ASSERT_TRUE(program_->waitForExit(kPrintDeadline));
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_EQ(printer.printedCopies(), 2);
    const QStringList images = printer.receivedImages();
    ASSERT_EQ(images.size(), 1) << "one transfer, printed twice";
    QImage received;
    ASSERT_TRUE(received.load(images.front(), "JPEG"));
    EXPECT_EQ(received.size(), QSize(1260, 840));
    EXPECT_FALSE(QFileInfo::exists(jobFolder()));
}

TEST_F(PrintRun, WithoutFilmThePrintEndsInTheFilmQuestionWhoseCancelGivesTheFailureStatus) {
    SimulatedPrinterProgram printer({QStringLiteral("--film"), QStringLiteral("0")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    const auto question = person_.findWindow(named(Strings::filmEnoughOkCancelAlert()));
    ASSERT_TRUE(question) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*question, {"Tab", "Return"})) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForExit());
    EXPECT_EQ(program_->exitCode(), 255);
    EXPECT_EQ(printer.printedCopies(), 0);
}

// The time-out carries no result of the printer's: the alert is the
// unidentified error, not the printer-off text.
TEST_F(PrintRun, APrinterFallingSilentDuringTheTransferEndsInTheErrorAlertWhoseCancelGivesTheFailureStatus) {
    SimulatedPrinterProgram printer({QStringLiteral("--silence-after"), QStringLiteral("400")});
    ASSERT_NO_FATAL_FAILURE(startAndReconnect(printer));
    ASSERT_NO_FATAL_FAILURE(pressPrint());
    const auto alert = person_.findWindow(named(Strings::unknownError()), kSilenceDeadline);
    ASSERT_TRUE(alert) << person_.errorString().toStdString();
    ASSERT_TRUE(person_.pressKeys(*alert, {"Return"})) << person_.errorString().toStdString();
    ASSERT_TRUE(program_->waitForExit());
    EXPECT_EQ(program_->exitCode(), 255);
    EXPECT_EQ(printer.printedCopies(), 0);
    EXPECT_TRUE(printer.receivedImages().isEmpty());
}

} // namespace
} // namespace peliko::test
