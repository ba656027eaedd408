#pragma once

#include "platform/bluetooth/BluetoothPeripheral.h"

#include <QWidget>

#include <optional>
#include <string>

class QPushButton;

namespace peliko {

// One printer of the Bluetooth pane's list: its advertised name, and a button
// that connects it, or disconnects it while it is connected. The button sits
// on a rounded accent-coloured background while the printer is the selected one.
class PrinterRow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kButtonWidth = 80;

    // `deviceName` is the printer's advertised name, when it has one.
    PrinterRow(const PeripheralPtr& peripheral, const std::optional<std::string>& deviceName,
               QWidget* parent = nullptr);

    const PeripheralPtr& peripheral() const { return peripheral_; }
    QPushButton& button() const { return *button_; }
    bool isHighlighted() const { return isHighlighted_; }
    void setHighlighted(bool highlighted);

signals:
    // The row's button was pressed.
    void buttonPressed(const peliko::PeripheralPtr& peripheral);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PeripheralPtr peripheral_;
    QPushButton* button_;
    bool isHighlighted_ = false;
};

} // namespace peliko
