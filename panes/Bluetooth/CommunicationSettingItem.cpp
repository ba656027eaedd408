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
#include "panes/Views/BusySpinner.h"
#include "panes/Views/PaneGroupBox.h"
#include "window/MainView/MainViewModel.h"
#include "window/Service/BluetoothPower.h"
#include "window/Service/PelikoServiceSignals.h"
#include "window/Views/MainWindow.h"
#include "window/Views/UnderlinedLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace peliko {
namespace {

constexpr int kGroupLeading = 18;
constexpr int kGroupTop = 5;
constexpr int kColumnLeading = 10;
constexpr int kColumnWidth = 460;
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

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

CommunicationSettingItem::CommunicationSettingItem(MainViewModel& model, PelikoService& service, QWidget* parent)
    : QWidget(parent), model_(model), service_(service) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const auto& [title, content] : {std::pair{Strings::bluetoothConnection(), makeConnectionColumn()},
                                         std::pair{Strings::printerFirmware(), makeFirmwareRow()}}) {
        column->addWidget(placedGroupBox(title, content, kGroupLeading, kGroupTop, kColumnLeading, this), 0,
                          Qt::AlignLeft | Qt::AlignTop);
    }
    column->addStretch();
    followState();
    rebuildList();
}

QWidget* CommunicationSettingItem::makeConnectionColumn() {
    auto* content = new QWidget(this);
    content->setFixedSize(kColumnWidth, kColumnHeight);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* connectedRow = new QHBoxLayout;
    auto* connectedLabel = plainLabel(Strings::connectedprinter(), content);
    connectedLabel->setFixedWidth(kConnectedLabelWidth);
    connectedRow->addWidget(connectedLabel);
    connectedRow->addWidget(plainLabel(QStringLiteral(":"), content));
    connectedDeviceName_ = plainLabel(model_.connectedDeviceDisplay().connectedDeviceName(), content);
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
    printerList_->setSelectionMode(QAbstractItemView::SingleSelection);
    column->addWidget(printerList_, 0, Qt::AlignHCenter);
    column->addSpacing(kListBottomPadding);

    troubleLink_ = new UnderlinedLink(Strings::troubleConnectionPrinterLink(), Strings::firmwareUpdateLink(), content);
    auto* linkRow = new QHBoxLayout;
    auto* linkFrame = new QWidget(content);
    linkFrame->setFixedWidth(kLinkWidth);
    auto* linkLayout = new QHBoxLayout(linkFrame);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->addStretch();
    troubleLink_->setParent(linkFrame);
    linkLayout->addWidget(troubleLink_);
    linkRow->addWidget(linkFrame);
    linkRow->addStretch();
    column->addLayout(linkRow);
    column->addStretch();

    connect(searchButton_, &QPushButton::clicked, this, &CommunicationSettingItem::search);
    connect(printerList_, &QListWidget::itemSelectionChanged, this, &CommunicationSettingItem::listSelectionChanged);
    return content;
}

QWidget* CommunicationSettingItem::makeFirmwareRow() {
    auto* content = new QWidget(this);
    content->setFixedSize(kColumnWidth, kFirmwareRowHeight);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    auto* versionRow = new QWidget(content);
    versionRow->setFixedWidth(kFirmwareRowWidth);
    auto* versionLayout = new QHBoxLayout(versionRow);
    versionLayout->setContentsMargins(0, 0, 0, 0);
    versionLayout->setSpacing(2);
    versionLayout->addWidget(plainLabel(Strings::firmwareVersion(), versionRow));
    versionLayout->addWidget(plainLabel(QStringLiteral(":"), versionRow));
    firmwareVersion_ = plainLabel(model_.printerInfo().firmwareVersion(), versionRow);
    versionLayout->addWidget(firmwareVersion_);
    versionLayout->addStretch();
    row->addWidget(versionRow);
    row->addStretch();
    return content;
}

void CommunicationSettingItem::followState() {
    DeviceList& devices = model_.connectedDeviceDisplay();
    EventHandler& events = model_.eventHandler();
    PelikoServiceSignals& reports = model_.serviceReports();

    connect(&devices, &DeviceList::connectedDeviceNameChanged, this,
            [this, &devices] { connectedDeviceName_->setText(devices.connectedDeviceName()); });
    connect(&model_.printerInfo(), &PrinterInfo::firmwareVersionChanged, this,
            [this] { firmwareVersion_->setText(model_.printerInfo().firmwareVersion()); });
    connect(&events, &EventHandler::searchChanged, this, [this, &events] { searchButton_->setText(events.search()); });
    connect(&events, &EventHandler::opacChanged, this, [this, &events] { searchSpinner_->setOpaque(events.opac()); });
    searchSpinner_->setOpaque(events.opac());

    // A printer's state has no signal of its own: the rows are read again
    // whenever the list or the selection changes and whenever the link
    // reports on a printer's connection.
    connect(&devices, &DeviceList::scannedBLEDevicesChanged, this, &CommunicationSettingItem::rebuildList);
    connect(&devices, &DeviceList::connectedDeviceChanged, this, &CommunicationSettingItem::rebuildList);
    connect(&model_, &MainViewModel::selectedDeviceChanged, this, &CommunicationSettingItem::showSelection);
    connect(&reports, &PelikoServiceSignals::didConnect, this, &CommunicationSettingItem::rebuildList);
    connect(&reports, &PelikoServiceSignals::didFetchConnectedDeviceDetails, this,
            &CommunicationSettingItem::rebuildList);
    connect(&reports, &PelikoServiceSignals::didDisconnectDevice, this, &CommunicationSettingItem::rebuildList);
    connect(&reports, &PelikoServiceSignals::didFailToConnect, this, &CommunicationSettingItem::rebuildList);
    connect(&reports, &PelikoServiceSignals::didUpdateDeviceName, this, &CommunicationSettingItem::rebuildList);
    connect(&reports, &PelikoServiceSignals::didUpdate, this, &CommunicationSettingItem::rebuildList);
    connect(&reports, &PelikoServiceSignals::didChangeBluetoothState, this, &CommunicationSettingItem::rebuildList);
}

bool CommunicationSettingItem::checkBluetoothState() {
    const bool on = model_.bluetoothPower().isBluetoothOn();
    model_.eventHandler().setIsBluetoothOn(on);
    return on;
}

void CommunicationSettingItem::search() {
    setMainWindowLevel(WindowLevel::normal);
    model_.setSelectedDevice(nullptr);
    if (!checkBluetoothState()) {
        NotificationSender::shared().postValueNotification(MessageGroup::abnormal, ErrorNotification::kConnectionCode,
                                                           supplementaryErrorrResult::PC_BLUETOOTH_OFF);
        return;
    }
    EventHandler& events = model_.eventHandler();
    const bool searching = events.searchFlag();
    if (searching) {
        DeviceList& devices = model_.connectedDeviceDisplay();
        // The connected printer stays listed, with its disconnect button.
        std::vector<DeviceList::Peripheral> kept;
        if (devices.connectedDevice()) {
            kept.push_back(devices.connectedDevice());
        }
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

void CommunicationSettingItem::rowButtonPressed(const PeripheralPtr& peripheral) {
    const bool connected = peripheral->state() == PeripheralState::connected;
    // A disconnect the user asked for is no printer switching off unexpectedly.
    service_.central().isManualDisConnect = connected;
    EventHandler& events = model_.eventHandler();
    events.setSearch(Strings::search());
    events.setOpac(false);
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

void CommunicationSettingItem::rebuildList() {
    const QSignalBlocker quiet(printerList_);
    printerList_->clear();
    for (const DeviceList::Peripheral& peripheral : model_.connectedDeviceDisplay().scannedBLEDevices()) {
        auto* item = new QListWidgetItem(printerList_);
        auto* row = new PrinterRow(peripheral, service_.central().deviceName(*peripheral));
        connect(row, &PrinterRow::buttonPressed, this, &CommunicationSettingItem::rowButtonPressed);
        item->setSizeHint(row->sizeHint());
        printerList_->setItemWidget(item, row);
    }
    showSelection();
}

void CommunicationSettingItem::showSelection() {
    const QSignalBlocker quiet(printerList_);
    for (int index = 0; index < printerList_->count(); ++index) {
        QListWidgetItem* item = printerList_->item(index);
        auto* row = static_cast<PrinterRow*>(printerList_->itemWidget(item));
        const bool isSelected = row->peripheral() == model_.selectedDevice();
        row->setHighlighted(isSelected);
        item->setSelected(isSelected);
    }
}

void CommunicationSettingItem::listSelectionChanged() {
    const QList<QListWidgetItem*> chosen = printerList_->selectedItems();
    const auto* row = chosen.isEmpty() ? nullptr : static_cast<PrinterRow*>(printerList_->itemWidget(chosen.front()));
    model_.setSelectedDevice(row ? row->peripheral() : nullptr);
}

} // namespace peliko
