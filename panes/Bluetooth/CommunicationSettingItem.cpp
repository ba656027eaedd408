/*
 * Builds the Bluetooth settings pane: the connected printer's name, a search button with a
 * spinner, the list of printers, a help link and the firmware version. The widgets only show what
 * the models hold. User actions go to the printer service and the models, and the signals wired up
 * in followState() bring the outcome back into the widgets. The list takes input and shows state
 * at once, so updateList() and showSelection() block its signals while they write to it, which
 * leaves listSelectionChanged() to the user's own choice.
 */
#include "CommunicationSettingItem.h"

#include "core/Console.h"
#include "core/Model/DeviceList.h"
#include "core/Model/EventHandler.h"
#include "core/Model/PrinterInfo.h"
#include "core/Model/PrinterStatusDisplay.h"
#include "core/NotificationSender.h"
#include "core/PelikoError.h"
#include "core/Strings.h"
#include "link/Service/BTConnectionService.h"
#include "link/Service/PelikoService.h"
#include "panes/Bluetooth/PrinterRow.h"
#include "panes/Shared/PaneGroupBox.h"
#include "panes/Views/BusySpinner.h"
#include "window/MainView/MainViewModel.h"
#include "window/Service/BluetoothPower.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Views/ElidedLabel.h"
#include "window/Views/MainWindow.h"
#include "window/Views/PlainLabel.h"
#include "window/Views/UnderlinedLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace peliko {
namespace {

// The heights below must fit into this one: the list's 230 and its padding of 5 leave 115 for the
// two rows above, the link row and the gaps of 6 between them.
constexpr int kColumnHeight = 350;
constexpr int kConnectedLabelWidth = 140;
constexpr int kConnectableLabelWidth = 128;
// The platform's regular spinner is 32 points; the pane shows it at half size.
constexpr int kSpinnerDiameter = 16;
constexpr int kSearchButtonWidth = 80;
constexpr int kListWidth = 450;
constexpr int kListHeight = 230;
constexpr int kListBottomPadding = 5;
constexpr int kLinkWidth = 450;
constexpr int kFirmwareRowHeight = 20;
constexpr int kFirmwareRowWidth = 320;

} // namespace

// The columns are built before followState(), which already touches the spinner. updateList()
// comes last and fills the list with printers found before the pane existed, for which no signal
// would come.
CommunicationSettingItem::CommunicationSettingItem(MainViewModel& model, PelikoService& service, QWidget* parent)
    : QWidget(parent), model_(model), service_(service) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // A braced list is evaluated from left to right, so the connection column is built first and
    // placed above the firmware row.
    for (const auto& [title, content] : {std::pair{Strings::bluetoothConnection(), makeConnectionColumn()},
                                         std::pair{Strings::printerFirmware(), makeFirmwareRow()}}) {
        column->addWidget(placedGroupBox(title, content, kGroupTop, kGroupContentLeading, this), 0,
                          Qt::AlignLeft | Qt::AlignTop);
    }
    // Takes up the spare height, so that the boxes stay at the top when the pane grows.
    column->addStretch();
    followState();
    updateList();
}

// Creates the widgets that the slots update later. The device name and the button's text are read
// from the models at once, since the signals tell only of later changes.
QWidget* CommunicationSettingItem::makeConnectionColumn() {
    auto* content = new QWidget(this);
    content->setFixedSize(kGroupColumnWidth, kColumnHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* connectedRow = new QHBoxLayout;
    auto* connectedLabel = plainLabel(Strings::connectedprinter(), content);
    connectedLabel->setFixedWidth(kConnectedLabelWidth);
    connectedRow->addWidget(connectedLabel);
    connectedRow->addWidget(plainLabel(QStringLiteral(":"), content));
    connectedDeviceName_ = new ElidedLabel(model_.connectedDeviceDisplay().connectedDeviceName(), content);
    // The stretch of 1 gives the name all the width left beside the fixed label and the colon.
    connectedRow->addWidget(connectedDeviceName_, 1);
    column->addLayout(connectedRow);

    auto* searchRow = new QHBoxLayout;
    auto* connectableLabel = plainLabel(Strings::connectablePrinter(), content);
    connectableLabel->setFixedWidth(kConnectableLabelWidth);
    searchRow->addWidget(connectableLabel);
    searchSpinner_ = new BusySpinner(kSpinnerDiameter, content);
    searchRow->addWidget(searchSpinner_);
    searchButton_ = new QPushButton(model_.eventHandler().search(), content);
    searchButton_->setFixedWidth(kSearchButtonWidth);
    searchRow->addWidget(searchButton_);
    searchRow->addStretch();
    column->addLayout(searchRow);

    printerList_ = new QListWidget(content);
    printerList_->setFixedSize(kListWidth, kListHeight);
    // listSelectionChanged() reads just the first chosen item, so it depends on this mode.
    printerList_->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(printerList_, 0, Qt::AlignHCenter);
    column->addSpacing(kListBottomPadding);

    troubleLink_ = new UnderlinedLink(Strings::troubleConnectionPrinterLink(), Strings::firmwareUpdateLink(), content);
    auto* linkRow = new QHBoxLayout;
    auto* linkFrame = new QWidget(content);
    linkFrame->setFixedWidth(kLinkWidth);
    auto* linkLayout = new QHBoxLayout(linkFrame);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch before the link pushes it to the right edge of the 450 wide frame, and the one
    // after the frame keeps the frame itself at the left.
    linkLayout->addStretch();
    troubleLink_->setParent(linkFrame);
    linkLayout->addWidget(troubleLink_);
    linkRow->addWidget(linkFrame);
    linkRow->addStretch();
    column->addLayout(linkRow);
    column->addStretch();

    connect(searchButton_, &QPushButton::clicked, this, &CommunicationSettingItem::search);
    // This signal also fires for changes made by code, so code that changes the list's items or
    // selection must block it first.
    connect(printerList_, &QListWidget::itemSelectionChanged, this, &CommunicationSettingItem::listSelectionChanged);
    return content;
}

// The label, the colon and the version share a fixed 320, in which the version gets what the other
// two leave; the remaining width of the group stays empty.
QWidget* CommunicationSettingItem::makeFirmwareRow() {
    auto* content = new QWidget(this);
    content->setFixedSize(kGroupColumnWidth, kFirmwareRowHeight);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* versionRow = new QWidget(content);
    versionRow->setFixedWidth(kFirmwareRowWidth);
    auto* versionLayout = new QHBoxLayout(versionRow);
    versionLayout->setContentsMargins(0, 0, 0, 0);
    versionLayout->setSpacing(2);
    versionLayout->addWidget(plainLabel(Strings::firmwareVersion(), versionRow));
    versionLayout->addWidget(plainLabel(QStringLiteral(":"), versionRow));
    firmwareVersion_ = new ElidedLabel(model_.printerInfo().firmwareVersion(), versionRow);
    versionLayout->addWidget(firmwareVersion_, 1);
    row->addWidget(versionRow);
    row->addStretch();
    return content;
}

// Each connection has the pane as its receiver or context, so it ends when the pane is destroyed.
// A captured reference is to the sender of the signal, so it is used only while that object lives.
void CommunicationSettingItem::followState() {
    DeviceList& devices = model_.connectedDeviceDisplay();
    EventHandler& events = model_.eventHandler();
    PelikoServiceSignals& reports = model_.serviceReports();

    connect(&devices, &DeviceList::connectedDeviceNameChanged, this,
            [this, &devices] { connectedDeviceName_->setFullText(devices.connectedDeviceName()); });
    connect(&model_.printerInfo(), &PrinterInfo::firmwareVersionChanged, this,
            [this] { firmwareVersion_->setFullText(model_.printerInfo().firmwareVersion()); });
    connect(&events, &EventHandler::searchChanged, this, [this, &events] { searchButton_->setText(events.search()); });
    connect(&events, &EventHandler::opacChanged, this, [this, &events] { searchSpinner_->setOpaque(events.opac()); });
    // Only changes are signalled, so the present value is applied once here. The button and the
    // two labels got theirs when they were built.
    searchSpinner_->setOpaque(events.opac());

    // A printer's state has no signal of its own: the rows are read again
    // whenever the list or the selection changes and whenever the link
    // reports on a printer's connection.
    connect(&devices, &DeviceList::scannedBLEDevicesChanged, this, &CommunicationSettingItem::updateList);
    connect(&devices, &DeviceList::connectedDeviceChanged, this, &CommunicationSettingItem::updateList);
    // A new selection adds or removes no printer, so redoing the highlight is enough.
    connect(&model_, &MainViewModel::selectedDeviceChanged, this, &CommunicationSettingItem::showSelection);
    connect(&reports, &PelikoServiceSignals::didConnect, this, &CommunicationSettingItem::updateList);
    connect(&reports, &PelikoServiceSignals::didFetchConnectedDeviceDetails, this,
            &CommunicationSettingItem::updateList);
    connect(&reports, &PelikoServiceSignals::didDisconnectDevice, this, &CommunicationSettingItem::updateList);
    connect(&reports, &PelikoServiceSignals::didFailToConnect, this, &CommunicationSettingItem::updateList);
    connect(&reports, &PelikoServiceSignals::didUpdateDeviceName, this, &CommunicationSettingItem::updateList);
    connect(&reports, &PelikoServiceSignals::didUpdate, this, &CommunicationSettingItem::updateList);
    connect(&reports, &PelikoServiceSignals::didChangeBluetoothState, this, &CommunicationSettingItem::updateList);
}

// Not a mere query: the answer is also stored in the event handler, where others can read it.
bool CommunicationSettingItem::checkBluetoothState() {
    const bool on = model_.bluetoothPower().isBluetoothOn();
    model_.eventHandler().setIsBluetoothOn(on);
    return on;
}

// One button starts and stops the scan, and searchFlag() tells which: it is true while the next
// press is to start one. Text, flag and spinner are changed together at the end, so that they
// agree with each other.
void CommunicationSettingItem::search() {
    setMainWindowLevel(WindowLevel::normal);
    // Cleared before the Bluetooth check, so the selection is gone even when no scan starts.
    model_.setSelectedDevice(nullptr);
    if (!checkBluetoothState()) {
        NotificationSender::shared().postValueNotification(MessageGroup::abnormal, ErrorNotification::kConnectionCode,
                                                           supplementaryErrorrResult::PC_BLUETOOTH_OFF);
        return;
    }
    EventHandler& events = model_.eventHandler();
    // True means that this press starts a scan. It then sets the flag to false, shows the stop
    // text and makes the spinner opaque; the next press reads false, stops the scan and turns all
    // three back.
    const bool searching = events.searchFlag();
    if (searching) {
        DeviceList& devices = model_.connectedDeviceDisplay();
        // The connected printer stays listed, with its disconnect button.
        std::vector<DeviceList::Peripheral> kept;
        if (devices.connectedDevice()) {
            kept.push_back(devices.connectedDevice());
        }
        // The list is cut down before the scan starts, so that printers found by the new scan are
        // not thrown away. Stopping a scan leaves the list as it is.
        devices.setScannedBLEDevices(kept);
        service_.startScanning();
    } else {
        service_.stopScanning();
    }
    const bool newFlag = !searching;
    events.setSearch(newFlag ? Strings::search() : Strings::stopSearch());
    events.setSearchFlag(newFlag);
    events.setOpac(!newFlag);
}

// The printer's state at the moment of the press decides between connecting and disconnecting, not
// what the button showed.
void CommunicationSettingItem::rowButtonPressed(PeripheralPtr peripheral) {
    const bool connected = peripheral->state() == PeripheralState::connected;
    // A disconnect the user asked for is no printer switching off unexpectedly.
    service_.central().isManualDisConnect = connected;
    EventHandler& events = model_.eventHandler();
    events.setSearch(Strings::search());
    events.setOpac(false);
    // The flags are set only after the service call has returned. If it throws, the spinner and
    // connected flags keep their values and the error is printed, while the search text and the
    // spinner beside the button have already been changed.
    try {
        if (connected) {
            service_.disconnectDevice(peripheral, true);
            model_.printerStatusInstance().setSpinnerFlag(true);
        } else {
            service_.connectDevice(peripheral);
            model_.printerStatusInstance().setSpinnerFlag(true);
            model_.printerInfo().setIsPrintedDeviceConnected(true);
        }
    } catch (const PelikoError& error) {
        printLine(error.what());
    }
}

// The cast relies on updateList() giving each item a PrinterRow. The index must lie within the
// list, and a freshly inserted item has no row until setItemWidget() has been called.
PrinterRow* CommunicationSettingItem::row(int index) const {
    return static_cast<PrinterRow*>(printerList_->itemWidget(printerList_->item(index)));
}

// A row that is rebuilt under the pointer loses the press on its button, its
// hover and its focus, and the list scrolls back to the top: advertisements
// come every second, so each listed printer keeps its row.
void CommunicationSettingItem::updateList() {
    // Removing the selected item changes the list's selection. Unblocked, listSelectionChanged()
    // would write that to the model although the user chose nothing.
    const QSignalBlocker quiet(printerList_);
    const std::vector<DeviceList::Peripheral>& printers = model_.connectedDeviceDisplay().scannedBLEDevices();
    // Runs from the last row to the first, because a removal shifts only the rows after it and so
    // leaves the indexes still to be visited unchanged.
    for (int index = printerList_->count() - 1; index >= 0; --index) {
        if (std::find(printers.begin(), printers.end(), row(index)->peripheral()) == printers.end()) {
            // takeItem() hands the item over to the caller, so it has to be deleted here.
            delete printerList_->takeItem(index);
        }
    }
    // The rows before `index` are the printers before it, in their order.
    for (int index = 0; index < static_cast<int>(printers.size()); ++index) {
        const DeviceList::Peripheral& printer = printers[static_cast<std::size_t>(index)];
        const std::optional<std::string> name = service_.central().deviceName(*printer);
        // A row is kept only if it already stands in its place. With rows A, B and printers B, A,
        // a new B is inserted at 0, A then matches at 1, and the old B is left at 2 for the last
        // loop to remove.
        if (index < printerList_->count() && row(index)->peripheral() == printer) {
            row(index)->showPrinter(name);
            continue;
        }
        auto* item = new QListWidgetItem;
        printerList_->insertItem(index, item);
        // Made without a parent, because setItemWidget() below gives the row to the list.
        auto* printerRow = new PrinterRow(printer, name);
        connect(printerRow, &PrinterRow::buttonPressed, this, &CommunicationSettingItem::rowButtonPressed);
        // An item does not take its height from the widget set on it, so without this hint the row
        // would be laid out as an item without text.
        item->setSizeHint(printerRow->sizeHint());
        printerList_->setItemWidget(item, printerRow);
    }
    // After the first loop each remaining row belongs to a listed printer, so what stands past the
    // end are old rows whose printer got a new one further up.
    while (printerList_->count() > static_cast<int>(printers.size())) {
        delete printerList_->takeItem(printerList_->count() - 1);
    }
    // New items start unselected, so the model's choice is put back on them.
    showSelection();
}

void CommunicationSettingItem::showSelection() {
    // Without the block, a move from the first row to the second would fail halfway: deselecting
    // the first leaves nothing chosen, listSelectionChanged() would set the model's device to
    // null, and the second row would no longer match. When called from updateList(), the signals
    // stay blocked afterwards, since a blocker restores the state it found.
    const QSignalBlocker quiet(printerList_);
    for (int index = 0; index < printerList_->count(); ++index) {
        // With no selected device no row matches, so the highlight is taken off each of them.
        const bool isSelected = row(index)->peripheral() == model_.selectedDevice();
        row(index)->setHighlighted(isSelected);
        printerList_->item(index)->setSelected(isSelected);
    }
}

// An empty selection is passed on as null and not ignored, so the model does not keep a printer
// the list no longer shows as chosen. The model's change signal then leads to showSelection(),
// which moves the highlight.
void CommunicationSettingItem::listSelectionChanged() {
    const QList<QListWidgetItem*> chosen = printerList_->selectedItems();
    model_.setSelectedDevice(chosen.isEmpty() ? nullptr : row(printerList_->row(chosen.front()))->peripheral());
}

} // namespace peliko
