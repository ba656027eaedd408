/*
 * Builds the application's objects at launch and holds them until the end. The printer service
 * reports to one receiver, which is handed to the model; the event handlers, the main view and the
 * print bar are all made around that model. The objects are made in the order they need each
 * other, so applicationDidFinishLaunching has to run before quitApp can be called. The About
 * window waits for its first request.
 */
#include "AppDelegate.h"

#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "link/Service/VirtualBluetoothManager.h"
#include "window/MainView/MainTabView.h"
#include "window/MainView/MainViewModel.h"
#include "window/MainView/PrintJob.h"
#include "window/MainView/PrinterEventHandlers.h"
#include "window/PrintBar/PrinterStatus.h"
#include "window/Service/CentralBluetoothPower.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Service/ProcessExit.h"
#include "window/Service/UsageAnalytics.h"
#include "window/Shell/AboutWindowController.h"
#include "window/Views/MainWindow.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace peliko {

AppDelegate::AppDelegate(LaunchArguments launch, PaneFactory& panes) : launch_(std::move(launch)), panes_(panes) {}

// The delegate is cleared only while it is still this receiver, so one set later by other code
// stays. Without a launch serviceReports_ is null and the service is not touched.
AppDelegate::~AppDelegate() {
    // The service outlives the window: it must not report to a receiver that is gone.
    if (serviceReports_ && PelikoService::shared().delegate == serviceReports_) {
        PelikoService::shared().delegate.reset();
    }
}

void AppDelegate::applicationDidFinishLaunching() {
    bluetoothManager_ = std::make_unique<VirtualBluetoothManager>();

    PelikoService& printerService = PelikoService::shared();
    serviceReports_ = std::make_shared<PelikoServiceSignals>();
    printerService.delegate = serviceReports_;
    bluetoothPower_ = std::make_unique<CentralBluetoothPower>(printerService.central().centralManager(),
                                                              *serviceReports_, Scheduler::shared());
    processExit_ = std::make_unique<EventLoopExit>();
    analytics_ = std::make_unique<ServerEventsAnalytics>();
    // The model is given three objects made before it. Members are destroyed in reverse order of
    // declaration: the window goes before the handlers, they before the model, and the model
    // before what it was given.
    model_ = std::make_unique<MainViewModel>(
        MainViewModel::Services{*serviceReports_, *bluetoothPower_, *processExit_}, launch_.arguments);
    eventHandlers_ = std::make_unique<PrinterEventHandlers>(*model_, *analytics_);

    mainWindow_ = std::make_unique<MainWindow>();
    mainWindow_->setWindowTitle(Strings::titles());
    auto* layout = new QVBoxLayout(mainWindow_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The job is read away from the main thread from the main view's making
    // on, so the main view comes before the menu: the page is drawn while the
    // rest of the window is made.
    const QString picturesFolder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The reader below captures copies of the folder and the name, so it needs nothing of this
    // object on the other thread.
    const QString jobName = launch_.jobName;
    mainView_ = new MainTabView(
        *model_, panes_, printerService, [picturesFolder, jobName] { return PrintJob::read(picturesFolder, jobName); },
        mainWindow_.get());
    mainView_->setPrintBar(new PrinterStatus(*model_, printerService, *analytics_));
    layout->addWidget(mainView_);
    layout->setMenuBar(createCustomMenu());
    mainWindow_->setLevel(WindowLevel::aboveOthers);
    // The size must be settled before the window is centred by it. On an available area of 1920 x
    // 1040 at (0, 0), a window of 800 x 600 goes to (560, 220).
    mainWindow_->adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place(QPoint(), mainWindow_->size());
        place.moveCenter(screen->availableGeometry().center());
        mainWindow_->move(place.topLeft());
    }
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

void AppDelegate::aboutApp() {
    // Kept after the first use, so later requests bring back the same window.
    if (!aboutWindowController_) {
        aboutWindowController_ = std::make_unique<AboutWindowController>();
    }
    aboutWindowController_->showWindow();
}

void AppDelegate::quitApp() { processExit_->exit(ProcessExit::kSuccess); }

QMenuBar* AppDelegate::createCustomMenu() {
    // Made without a parent: the layout that takes the bar gives it to the main window, which owns
    // it from then on.
    auto* bar = new QMenuBar();
    QMenu* menu = bar->addMenu(QString::fromLatin1(kMenuTitle));
    QAction* about = menu->addAction(QString::fromLatin1(kAboutTitle));
    QObject::connect(about, &QAction::triggered, [this] { aboutApp(); });
    menu->addSeparator();
    QAction* quit = menu->addAction(QString::fromLatin1(kQuitTitle));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(quit, &QAction::triggered, [this] { quitApp(); });
    return bar;
}

} // namespace peliko
