#include "PrintRunOnDisplay.h"

#include "link/Service/BTConnectionService.h"
#include "tools/simulated_printer/SimulatedPrinter.h"

#include <QFileInfo>
#include <QProcess>
#include <QSettings>

namespace peliko::test {
namespace {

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
void rememberPrinter(DisplayProgram& program, const QString& identifier) {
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
    defaults.setValue(QLatin1String(BTConnectionService::kConnectedDeviceKey), identifier);
    defaults.setValue(QLatin1String(BTConnectionService::kRecentlyConnectedDeviceKey), identifier);
    defaults.sync();
    ASSERT_EQ(defaults.status(), QSettings::NoError);
}

} // namespace

void PrintRunOnDisplay::startAndReconnect(const QString& identifier,
                                          const std::function<void(DisplayProgram&)>& prepare) {
    start(kApplication, {kJob, QStringLiteral("2")}, [&](DisplayProgram& program) {
        prepare(program);
        rememberPrinter(program, identifier);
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

void PrintRunOnDisplay::pressPrint() {
    const auto window = person_.findWindow(mainWindowName());
    ASSERT_TRUE(window) << person_.errorString().toStdString();
    const auto size = person_.windowSize(*window);
    ASSERT_TRUE(size) << person_.errorString().toStdString();
    const int menuBarHeight = size->height() - kMainViewHeight;
    ASSERT_TRUE(person_.click(*window, kPrintButton + QPoint(0, menuBarHeight))) << person_.errorString().toStdString();
}

} // namespace peliko::test
