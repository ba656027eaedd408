// Pictures of the application's window for the README, made the way a person
// sees it: the window the application builds, on the job given, against the
// simulated printer on a virtual radio of this process. First the print bar's
// alert of a Print pressed with no printer; then a search, a connection, and
// each of the five tabs. The pictures go into the given folder as PNG files.
// A third argument names the printer, to show how the window fits a long name.

#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "imaging/ImageProcessingViewModel.h"
#include "link/Service/PelikoService.h"
#include "panes/Bluetooth/CommunicationSettingItem.h"
#include "panes/Bluetooth/PrinterRow.h"
#include "panes/ColorCorrection/ColorSettings.h"
#include "panes/ColorCorrection/PreviewView.h"
#include "panes/TabPanes.h"
#include "tests/support/EventLoop.h"
#include "tools/simulated_printer/RadioServer.h"
#include "tools/simulated_printer/SimulatedPrinter.h"
#include "tools/window_pictures/WindowPicture.h"
#include "window/MainView/MainTabView.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/TabStrip.h"
#include "window/PrintBar/PrintBarAlert.h"
#include "window/PrintBar/PrinterStatus.h"
#include "window/Shell/AppDelegate.h"
#include "window/Views/MainWindow.h"
#include "window/Views/WindowStyle.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

using namespace peliko;

namespace {

// Only catches a window that never gets there: each wait ends as soon as its
// condition holds.
constexpr std::chrono::seconds kDeadline(60);

// The pictures of the tabs, in tab order.
constexpr std::array<const char*, MainViewModel::kTabCount> kTabPictures = {
    "bluetooth.png", "print-settings.png", "color-correction.png", "terms-and-region.png",
    "product-information.png"};
constexpr const char* kAlertPicture = "alert-no-printer.png";

// Why the pictures could not be made.
struct Failure {
    std::string what;
};

void waitFor(const char* what, const std::function<bool()>& done) {
    if (!test::waitUntil(done, kDeadline)) {
        throw Failure{std::string("waited in vain for ") + what};
    }
    test::settleEvents();
}

void save(const QImage& picture, const QDir& folder, const char* name) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!picture.save(path, "PNG")) {
        throw Failure{"cannot write " + path.toStdString()};
    }
}

// Print with no printer connected: the print bar's alert says so.
void pictureOfTheAlert(MainWindow& window, PrinterStatus& printBar, const QDir& folder) {
    printBar.printButton()->click();
    waitFor("the print bar's alert", [&] { return printBar.alert() != nullptr && printBar.alert()->isVisible(); });
    save(windowPicture(window, printBar.alert()), folder, kAlertPicture);
    printBar.alert()->okButton()->click();
    waitFor("the print bar's alert to go", [&] { return !printBar.alert()->isVisible(); });
}

// Search and connect from the Bluetooth tab, as a person does; the window
// then turns to the print settings with the preview open.
void connectThePrinter(MainTabView& view) {
    MainViewModel& model = view.model();
    auto* bluetooth = qobject_cast<CommunicationSettingItem*>(view.pane());
    if (bluetooth == nullptr) {
        throw Failure{"the window does not start on the Bluetooth tab"};
    }
    bluetooth->searchButton().click();
    QListWidget& list = bluetooth->printerList();
    waitFor("the printer listed", [&] { return list.count() > 0; });
    auto* row = qobject_cast<PrinterRow*>(list.itemWidget(list.item(0)));
    if (row == nullptr) {
        throw Failure{"the listed printer has no row"};
    }
    row->button().click();
    waitFor("the connected printer's details and the preview", [&] {
        return model.printerInfo().firmwareVersion() != QLatin1String("_") &&
               model.printerInfo().filmRemaining() != QLatin1String("_") && model.tabSelection() == 1 &&
               model.showingImagePreview();
    });
    model.setShowingImagePreview(false);
}

// A title the strip hides in part is scrolled into view first, as a person
// does before choosing it.
void chooseTab(TabStrip& strip, int tab) {
    QToolButton* segment = strip.segment(tab);
    const QWidget* picker = segment->parentWidget();
    if (segment->visibleRegion().boundingRect() != segment->rect()) {
        const bool leftOfView = segment->mapTo(&strip, QPoint()).x() < strip.width() / 2;
        (leftOfView ? strip.leftArrow() : strip.rightArrow())->click();
        waitFor("the tab strip to scroll", [&] { return picker->x() == static_cast<int>(strip.offset()); });
    }
    segment->click();
}

void picturesOfTheTabs(MainWindow& window, MainTabView& view, const QDir& folder) {
    for (int tab = 0; tab < MainViewModel::kTabCount; ++tab) {
        chooseTab(view.tabStrip(), tab);
        waitFor("the tab's pane", [&] { return view.model().tabSelection() == tab && view.pane() != nullptr; });
        if (auto* colors = qobject_cast<ColorSettings*>(view.pane())) {
            waitFor("the corrected preview", [&] {
                return !view.model().viewModel().hasPendingPass() && !colors->workingPreview()->picture().isNull();
            });
        }
        save(windowPicture(window), folder, kTabPictures[static_cast<std::size_t>(tab)]);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: peliko-window-pictures JOB FOLDER [PRINTER-NAME]\n", stderr);
        return 2;
    }
    const QString job = QString::fromLocal8Bit(argv[1]);
    const QDir folder(QString::fromLocal8Bit(argv[2]));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The printer's radio, before the application's printer link first looks for one.
    QTemporaryDir radioFolder;
    const QString socket = radioFolder.filePath(QStringLiteral("radio"));
    qputenv("PELIKO_VIRTUAL_RADIO", socket.toLocal8Bit());

    int applicationArgc = 1;
    QApplication application(applicationArgc, argv);
    applyWindowStyle(application);
    if (!radioFolder.isValid() || !QDir().mkpath(folder.path())) {
        std::fputs("peliko-window-pictures: cannot make its folders\n", stderr);
        return 1;
    }

    simulator::PrinterRadioSettings printerRadio;
    if (argc == 4) {
        printerRadio.name = argv[3];
    }
    simulator::SimulatedPrinter printer(printerRadio, {}, Scheduler::shared());
    simulator::RadioServer radio(Scheduler::shared());
    radio.addPeripheral(printer);
    if (!radio.listen(socket)) {
        std::fputs("peliko-window-pictures: cannot start the simulated printer\n", stderr);
        return 1;
    }

    TabPanes panes(PelikoService::shared());
    AppDelegate delegate({job, {QString::fromLocal8Bit(argv[0]), job, QStringLiteral("2")}}, panes);
    delegate.applicationDidFinishLaunching();
    MainWindow& window = *delegate.mainWindow();
    MainTabView& view = *delegate.mainView();
    auto* printBar = view.findChild<PrinterStatus*>();
    try {
        if (printBar == nullptr) {
            throw Failure{"the window has no print bar"};
        }
        waitFor("the job's picture and Bluetooth on", [&] {
            return !view.model().imageSettings().finalImageData().isEmpty() &&
                   view.model().eventHandler().isBluetoothOn();
        });
        pictureOfTheAlert(window, *printBar, folder);
        connectThePrinter(view);
        picturesOfTheTabs(window, view, folder);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "peliko-window-pictures: %s\n", failure.what.c_str());
        return 1;
    }
    return 0;
}
