#pragma once

#include <QColor>
#include <QWidget>

namespace peliko {

class PrinterStatusDisplay;

// The coloured box at the bottom of the window with the progress of the
// running transfer or print.
class StatusDisplay final : public QWidget {
    Q_OBJECT

public:
    explicit StatusDisplay(PrinterStatusDisplay& printerStatusInstance, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PrinterStatusDisplay& printerStatusInstance_;
    // The resources' colour "UIColor".
    QColor fill_;
};

} // namespace peliko
