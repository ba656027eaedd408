#pragma once

#include "platform/bluetooth/BluetoothPeripheral.h"

#include <QWidget>

#include <optional>
#include <string>

class QPushButton;

namespace peliko {

class ElidedLabel;

// One printer of the Bluetooth pane's list: its advertised name, and a button
// that connects it, or disconnects it while it is connected. The button sits
// on a rounded accent-coloured background while the printer is the selected one.
// A long name ends in an ellipsis; the row never grows past the list's width.
class PrinterRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kButtonWidth = 80;

    // `deviceName` is the printer's advertised name, when it has one.
    PrinterRow(const PeripheralPtr& peripheral, const std::optional<std::string>& deviceName,
               QWidget* parent = nullptr);

    const PeripheralPtr& peripheral() const { return peripheral_; }
    QPushButton& button() const { return *button_; }
    ElidedLabel& name() const { return *name_; }
    bool isHighlighted() const { return isHighlighted_; }
    void setHighlighted(bool highlighted);

    // The name and the button's label again, from `deviceName` and the
    // printer's state now; the button keeps its press, hover and focus.
    void showPrinter(const std::optional<std::string>& deviceName);

signals:
    // The row's button was pressed. The printer comes as a copy of its own,
    // so that it outlives the row should the link's answer remove it.
    void buttonPressed(peliko::PeripheralPtr peripheral);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PeripheralPtr peripheral_;
    ElidedLabel* name_;
    QPushButton* button_;
    bool isHighlighted_ = false;
};

} // namespace peliko
