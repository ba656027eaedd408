#pragma once

#include <QColor>
#include <QWidget>

namespace peliko {

class PrinterStatusDisplay;
class Scheduler;

// The coloured box at the bottom of the window with the progress of the
// running transfer or print. A transfer changes its text at every percent,
// faster than anyone reads it: the box paints a new text at once, then at
// most one more each quarter of a second, the newest, so that the last text
// always shows.
class StatusDisplay final : public QWidget {
    Q_OBJECT

public:
    // The time from one painted text to the next.
    static constexpr int kRepaintIntervalMs = 250;

    // The status and the scheduler must outlive the box.
    StatusDisplay(PrinterStatusDisplay& printerStatusInstance, Scheduler& scheduler, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showNewText();
    void endHold();

    PrinterStatusDisplay& printerStatusInstance_;
    Scheduler& scheduler_;
    // The resources' colour "UIColor".
    QColor fill_;
    // A text was painted less than the interval ago; a change waits.
    bool isHolding_ = false;
    bool hasWaitingText_ = false;
};

} // namespace peliko
