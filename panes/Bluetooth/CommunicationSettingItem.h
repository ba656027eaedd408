#pragma once

#include "platform/bluetooth/BluetoothPeripheral.h"

#include <QWidget>

class QListWidget;
class QPushButton;

namespace peliko {

class BusySpinner;
class ElidedLabel;
class MainViewModel;
class PelikoService;
class PrinterRow;
class UnderlinedLink;

// The Bluetooth tab: the connected printer's name, the search for printers
// with its spinner, the printers found with a connect or disconnect button
// each, a help link and the connected printer's firmware version. What its
// requests lead to (found, connected, failed, disconnected) comes back through
// the main window's handlers into the state objects it shows.
class CommunicationSettingItem final : public QWidget {
    Q_OBJECT

public:
    CommunicationSettingItem(MainViewModel& model, PelikoService& service, QWidget* parent = nullptr);

    // Whether the computer's Bluetooth is on (false without a controller),
    // kept in the event handler and returned.
    bool checkBluetoothState();

    QPushButton& searchButton() const { return *searchButton_; }
    BusySpinner& searchSpinner() const { return *searchSpinner_; }
    QListWidget& printerList() const { return *printerList_; }
    UnderlinedLink& troubleLink() const { return *troubleLink_; }
    ElidedLabel& connectedDeviceName() const { return *connectedDeviceName_; }
    ElidedLabel& firmwareVersion() const { return *firmwareVersion_; }

private:
    QWidget* makeConnectionColumn();
    QWidget* makeFirmwareRow();
    void followState();

    void search();
    void rowButtonPressed(PeripheralPtr peripheral);
    // One row per found printer, in their order, each showing the printer's
    // name and state now; rows are made and removed only as printers come and go.
    void updateList();
    PrinterRow* row(int index) const;
    // The selected printer's row highlighted and selected, the others not.
    void showSelection();
    void listSelectionChanged();

    MainViewModel& model_;
    PelikoService& service_;
    ElidedLabel* connectedDeviceName_ = nullptr;
    BusySpinner* searchSpinner_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QListWidget* printerList_ = nullptr;
    UnderlinedLink* troubleLink_ = nullptr;
    ElidedLabel* firmwareVersion_ = nullptr;
};

} // namespace peliko
