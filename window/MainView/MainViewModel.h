#pragma once

#include "platform/bluetooth/BluetoothPeripheral.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

namespace peliko {

class BluetoothPower;
class ColorGradientValue;
class DeviceList;
class EventHandler;
class ImageProcessingViewModel;
class ImageSettings;
class NotificationHandler;
class PelikoServiceSignals;
class PolicyHandling;
class PrinterInfo;
class PrinterStatusDisplay;
class ProcessExit;

// What the main view hands to its panes, its print bar and its printer-event
// handlers: the state objects it owns for the whole run, the view state it
// shares with them as bindings, and the services they reach the rest of the
// application through. Every piece of state announces its changes, so views
// follow it without polling.
class MainViewModel final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int tabSelection READ tabSelection WRITE setTabSelection NOTIFY tabSelectionChanged)
    Q_PROPERTY(bool showingImagePreview READ showingImagePreview WRITE setShowingImagePreview
                   NOTIFY showingImagePreviewChanged)
    Q_PROPERTY(QByteArray imageData READ imageData WRITE setImageData NOTIFY imageDataChanged)

public:
    static constexpr int kTabCount = 5;

    // The services must outlive the model. The state objects take their
    // first values from the application's configuration.
    struct Services {
        PelikoServiceSignals& serviceReports;
        BluetoothPower& bluetoothPower;
        ProcessExit& processExit;
    };

    // The copy count comes from the process's command line.
    explicit MainViewModel(Services services, QObject* parent = nullptr);
    // The copy count comes from `arguments` (program, job name, copies).
    MainViewModel(Services services, const QStringList& arguments, QObject* parent = nullptr);
    ~MainViewModel() override;

    ImageSettings& imageSettings() const { return *imageSettings_; }
    PrinterInfo& printerInfo() const { return *printerInfo_; }
    DeviceList& connectedDeviceDisplay() const { return *connectedDeviceDisplay_; }
    PrinterStatusDisplay& printerStatusInstance() const { return *printerStatusInstance_; }
    EventHandler& eventHandler() const { return *eventHandler_; }
    ColorGradientValue& colorGradientValues() const { return *colorGradientValues_; }
    PolicyHandling& policyHandling() const { return *policyHandling_; }
    NotificationHandler& notificationHandler() const { return *notificationHandler_; }
    ImageProcessingViewModel& viewModel() const { return *viewModel_; }

    // The printer link's reports, one signal each.
    PelikoServiceSignals& serviceReports() const { return services_.serviceReports; }
    BluetoothPower& bluetoothPower() const { return services_.bluetoothPower; }
    ProcessExit& processExit() const { return services_.processExit; }

    // The selected tab, 0 to kTabCount - 1.
    int tabSelection() const { return tabSelection_; }
    // The print-settings pane shows its preview.
    bool showingImagePreview() const { return showingImagePreview_; }
    // The printer selected in the Bluetooth pane, shared with the print bar.
    const PeripheralPtr& selectedDevice() const { return selectedDevice_; }
    // The job page as JPEG bytes, turned to landscape; empty when no job was read.
    const QByteArray& imageData() const { return imageData_; }

    void setTabSelection(int value);
    void setShowingImagePreview(bool value);
    void setSelectedDevice(const PeripheralPtr& value);
    void setImageData(const QByteArray& value);

    // Forgets the remembered printer in the configuration, unless a print has completed.
    void clearRecentlyConnectedDeviceInfo();

signals:
    void tabSelectionChanged();
    void showingImagePreviewChanged();
    void selectedDeviceChanged();
    void imageDataChanged();

private:
    Services services_;
    ImageSettings* imageSettings_;
    PrinterInfo* printerInfo_;
    DeviceList* connectedDeviceDisplay_;
    PrinterStatusDisplay* printerStatusInstance_;
    EventHandler* eventHandler_;
    ColorGradientValue* colorGradientValues_;
    PolicyHandling* policyHandling_;
    NotificationHandler* notificationHandler_;
    ImageProcessingViewModel* viewModel_;

    int tabSelection_ = 0;
    bool showingImagePreview_ = false;
    PeripheralPtr selectedDevice_;
    QByteArray imageData_;
};

} // namespace peliko
