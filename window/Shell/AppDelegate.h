#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QMenuBar;

namespace peliko {

class AboutWindowController;
class CentralBluetoothPower;
class EventLoopExit;
class MainTabView;
class MainViewModel;
class MainWindow;
class PaneFactory;
class PelikoServiceSignals;
class PrinterEventHandlers;
class UsageAnalytics;
class VirtualBluetoothManager;

// What the application was started with, copied from the command line
// before anything could change it.
struct LaunchArguments {
    // The job's name, as given.
    QString jobName;
    // The whole command line: program, job name, copies.
    QStringList arguments;
};

// Starts the application: the fixed main window around the main view with
// its print bar, above ordinary windows, with its menu (About and Quit); the
// main view's printer-event handlers; and the launch-time Bluetooth scan, all
// kept to the end of the process.
class AppDelegate {
public:
    static constexpr const char* kAboutTitle = "About PELIKO STRAND VEXA Printer Driver";
    static constexpr const char* kQuitTitle = "Quit PELIKO STRAND VEXA Printer Driver";
    static constexpr const char* kMenuTitle = "PELIKO STRAND VEXA Printer Driver";

    // The panes come from `panes`, which must outlive the delegate.
    AppDelegate(LaunchArguments launch, PaneFactory& panes);
    ~AppDelegate();

    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    void applicationDidFinishLaunching();

    // Menu actions.
    void aboutApp();
    void quitApp();

    MainWindow* mainWindow() const { return mainWindow_.get(); }
    MainTabView* mainView() const { return mainView_; }
    MainViewModel* model() const { return model_.get(); }
    AboutWindowController* aboutWindowController() const { return aboutWindowController_.get(); }

private:
    QMenuBar* createCustomMenu();

    LaunchArguments launch_;
    PaneFactory& panes_;
    std::shared_ptr<PelikoServiceSignals> serviceReports_;
    std::unique_ptr<CentralBluetoothPower> bluetoothPower_;
    std::unique_ptr<EventLoopExit> processExit_;
    std::unique_ptr<UsageAnalytics> analytics_;
    std::unique_ptr<MainViewModel> model_;
    std::unique_ptr<PrinterEventHandlers> eventHandlers_;
    std::unique_ptr<MainWindow> mainWindow_;
    MainTabView* mainView_ = nullptr;
    std::unique_ptr<AboutWindowController> aboutWindowController_;
    std::unique_ptr<VirtualBluetoothManager> bluetoothManager_;
};

} // namespace peliko
