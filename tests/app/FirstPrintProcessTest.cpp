#include "ApplicationOnDisplay.h"
#include "SimulatedPrinterProgram.h"

#include "core/ConfigDatas/Config.h"
#include "core/Resources.h"
#include "imaging/FilmCanvas.h"
#include "imaging/ImageProcessing.h"
#include "imaging/ImageRotate.h"
#include "imaging/ImageRotation/OpenCVWrapperModel.h"
#include "imaging/Peliko3DLut.h"
#include "imaging/SizeLimitedJpeg.h"
#include "link/Printing/PrintLookUp.h"
#include "platform/bluetooth/CentralState.h"
#include "tests/support/SampleImages.h"
#include "window/MainView/PrintJob.h"
#include "window/PrintBar/PrintRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace peliko::test {
namespace {

using namespace std::chrono_literals;

const QString kJob = QStringLiteral("job");
// The program's console lines: Bluetooth reported on, an advertisement heard.
const QByteArray kBluetoothOn = QByteArray::number(static_cast<int>(CentralState::poweredOn)) + '\n';
const QByteArray kPrinterFound = "Device is connectable.PELIKO-P-A3-0001\n";
// The film's page in points, portrait.
constexpr QSizeF kFilmPage(190, 285);
// OpenCV's bicubic interpolation, the print's.
constexpr int kBicubic = 2;

// Deadlines that only catch a hang, long enough for a print under the sanitizers.
constexpr auto kConnectDeadline = 60s;
constexpr auto kPrintDeadline = 180s;

// Places in the main view, below its tab strip. Text lines are 14 high in
// the window's font, and the style puts 6 between the items of a row.
constexpr int kLine = 14;
constexpr int kSpacing = 6;
// Tab 0: the connection group lies 18 in and 5 below the strip, its title line
// 3 above its box, whose 1-point border and padding of 4 above and 10 at the
// leading side enclose a column of rows 6 apart.
constexpr int kConnectionContentTop = kTabStripHeight + 5 + kLine + 3 + 1 + 4;
constexpr int kConnectionContentLeading = 18 + 1 + 10;
// The second row: the 128-point label, the 16-point spinner, then the
// 80-point Search button, 22 high.
constexpr int kSearchRowTop = kConnectionContentTop + kLine + kSpacing;
constexpr QPoint kSearchButton(kConnectionContentLeading + 128 + kSpacing + 16 + kSpacing + 80 / 2,
                               kSearchRowTop + 22 / 2);
// Below it the list, 450 wide in the 460-point column, with a 1-point frame;
// its first row, padded 2 above and 5 at the trailing end, ends with the
// 80-point, 22-high connect button.
constexpr int kListTop = kSearchRowTop + 22 + kSpacing;
constexpr QPoint kFirstRowConnectButton(kConnectionContentLeading + (460 - 450) / 2 + 450 - 1 - 5 - 80 / 2,
                                        kListTop + 1 + 2 + 22 / 2);
// Tab 1: groups 5 apart, each a title line 3 above a panel inset 4 on every
// side. The film panel holds 180 points; the mode panel's 63 points centre
// the row of the 250-point label, the 5-point colon and the 170-point picker,
// 10 in from the panel's inset, which is 18 in.
constexpr int kFilmPanelTop = kTabStripHeight + 5 + kLine + 3;
constexpr int kModePanelTop = kFilmPanelTop + 4 + 180 + 4 + 5 + kLine + 3;
constexpr QPoint kModePicker(18 + 4 + 10 + 250 + kSpacing + 5 + kSpacing + 170 / 2, kModePanelTop + 4 + 63 / 2);
// The copies panel, below the mode panel, centres in its 85 points the row of
// the label (150 wide in the window's font) and the 48 x 22 box, which holds
// the 12 x 20 stepper 1 from its trailing border; its upper half steps up.
// The panel itself is centred with the orientation panel (5 + 210 + 8 wide)
// in the 512-point pane: 18 + 223 + 8 + 244 leave 19, 9 on each side.
constexpr int kCopiesPanelTop = kModePanelTop + 4 + 63 + 4 + 5 + kLine + 3;
constexpr int kCopiesContentLeading = 9 + 18 + 223 + 8 + 4 + 10;
constexpr int kCopiesBoxTrailing = kCopiesContentLeading + (226 + 150 + kSpacing + 48) / 2;
constexpr QPoint kStepperUp(kCopiesBoxTrailing - 1 - 12 / 2, kCopiesPanelTop + 4 + (85 - 22) / 2 + 1 + 20 / 4);

// The print image the window makes of `pdf` in `mode`, byte for byte, as
// every step gives the same bytes for the same input on one machine: the job
// read as the window reads it, corrected with all six corrections at zero,
// turned and cropped to the film, through the look-up table in the rich mode,
// and compressed to the printer's size limit.
QByteArray printImage(const QByteArray& pdf, ImageQuality mode) {
    QTemporaryDir pictures;
    const QString folder = pictures.filePath(kJob);
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + kJob + QStringLiteral(".pdf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return {};
    }
    file.close();
    const PrintJob job = PrintJob::read(pictures.path(), kJob);
    const auto corrected = ImageProcessing::adjustImage(job.imageData, 0, 0, 0, 0, 0, 0);
    const auto cropped = corrected ? OpenCVWrapperModel::shared().rotateAndCropImage(
                                         *corrected, kBicubic, PrintRun::kRotationDegree, kFilmWidth, kFilmHeight)
                                   : std::nullopt;
    const auto canvas = cropped ? resize(rotate(*cropped), kFilmWidth, kFilmHeight) : std::nullopt;
    if (!canvas) {
        return {};
    }
    const Image printed = mode == ImageQuality::Rich
                              ? printLookUp(*canvas, resourcePath(QLatin1String(Peliko3DLut::kResourceName)))
                              : *canvas;
    return resizedTo(printed, PrintRun::kCompressionSizeInKb, kFilmWidth, kFilmHeight).value_or(QByteArray());
}

QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A person's first print: no printer remembered, the natural mode kept from
// an earlier run, the job a page with a photograph, so that the two modes
// print different colours.
class FirstPrint : public ApplicationOnDisplay {
protected:
    void startWithoutPrinter(SimulatedPrinterProgram& printer) {
        ASSERT_TRUE(printer.isListening());
        start(kApplication, {kJob}, [&printer](DisplayProgram& program) {
            program.setEnvironmentVariable(QStringLiteral("PELIKO_VIRTUAL_RADIO"), printer.socket());
            writeJob(program.homeFolder(), kJob, kFilmPage, picture());
            CONFIG configuration(std::make_unique<ConfigFile>(program.environment().value("XDG_DATA_HOME") +
                                                              QLatin1Char('/') + ConfigFile::kRelativePath));
            configuration.writePickerData(rawValue(ImageQuality::Natural));
        });
        ASSERT_TRUE(person_.findWindow(mainWindowName())) << person_.errorString().toStdString();
        // Before the radio's first report Bluetooth counts as off, and Search
        // would answer with its alert.
        ASSERT_TRUE(program_->waitForOutput(kBluetoothOn)) << program_->output().toStdString();
    }

    static QImage picture() { return samples::photograph(400, 300); }
};

TEST_F(FirstPrint, SearchConnectThreeCopiesInTheRichModeAndPrintEndsWithStatusZero) {
    SimulatedPrinterProgram printer({QStringLiteral("--busy-ms"), QStringLiteral("200"),
                                     QStringLiteral("--print-seconds"), QStringLiteral("1")});
    ASSERT_NO_FATAL_FAILURE(startWithoutPrinter(printer));

    // The program's own scan at the start already hears the printer, and
    // goes on telling each advertisement: so the printer tells when the
    // person's search has heard it, and the next advertisement the program
    // tells comes after that one, by which the printer is listed.
    ASSERT_TRUE(program_->waitForOutput(kPrinterFound, kConnectDeadline)) << program_->output().toStdString();
    const int scansBefore = printer.startedScans();
    ASSERT_NO_FATAL_FAILURE(clickInMainView(kSearchButton));
    ASSERT_TRUE(printer.waitForStartedScans(scansBefore + 1, kConnectDeadline)) << "no search";
    ASSERT_TRUE(program_->waitForOutput(kPrinterFound, program_->output().count(kPrinterFound) + 1, kConnectDeadline))
        << program_->output().toStdString();
    ASSERT_NO_FATAL_FAILURE(clickInMainView(kFirstRowConnectButton));
    ASSERT_TRUE(program_->waitForOutput("didFetchConnectedDeviceDetails\n", kConnectDeadline))
        << program_->output().toStdString();
    // The preview opens only on tab 1, where its button is.
    ASSERT_NO_FATAL_FAILURE(closePreview());

    ASSERT_NO_FATAL_FAILURE(clickInMainView(kStepperUp));
    ASSERT_NO_FATAL_FAILURE(clickInMainView(kStepperUp));
    ASSERT_NO_FATAL_FAILURE(clickInMainView(kModePicker));
    // The picker's list, another window without a title, opens on the chosen
    // natural mode; the rich mode is the one above it.
    const auto list = windows_.waitForMappedWindow(QFileInfo(kApplication).fileName());
    ASSERT_TRUE(list) << "no list of modes";
    ASSERT_TRUE(person_.pressKeys(*list, {"Up", "Return"})) << person_.errorString().toStdString();
    ASSERT_TRUE(windows_.waitForUnmap(*list)) << "the list stays";
    ASSERT_NO_FATAL_FAILURE(clickInMainView(kPrintButton));

    ASSERT_TRUE(program_->waitForExit(kPrintDeadline)) << program_->output().toStdString();
    EXPECT_EQ(program_->exitCode(), 0);
    EXPECT_EQ(printer.printedCopies(), 3);
    const QStringList images = printer.receivedImages();
    ASSERT_EQ(images.size(), 1) << "one transfer, printed three times";
    QImage received;
    ASSERT_TRUE(received.load(images.front(), "JPEG"));
    EXPECT_EQ(received.size(), QSize(1260, 840));
    const QByteArray pdf = samples::pdf(kFilmPage, 1, picture());
    const QByteArray rich = printImage(pdf, ImageQuality::Rich);
    const QByteArray natural = printImage(pdf, ImageQuality::Natural);
    ASSERT_FALSE(rich.isEmpty());
    ASSERT_NE(rich, natural) << "the page shows no difference between the modes";
    EXPECT_EQ(fileContents(images.front()), rich) << "not the rich mode's print";
}

} // namespace
} // namespace peliko::test
