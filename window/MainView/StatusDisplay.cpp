/*
 * Draws the progress text and limits how often it is repainted. A change either repaints at once
 * and starts a hold or, during a hold, only sets a flag that endHold acts on. The text itself is
 * not stored: paintEvent reads it from the status, so a late repaint shows the newest.
 */
#include "StatusDisplay.h"

#include "core/Model/PrinterStatusDisplay.h"
#include "core/NamedResources.h"
#include "platform/dispatch/Scheduler.h"

#include <QPainter>
#include <QPointer>

#include <utility>

namespace peliko {

StatusDisplay::StatusDisplay(PrinterStatusDisplay& printerStatusInstance, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent),
      printerStatusInstance_(printerStatusInstance),
      scheduler_(scheduler),
      fill_(namedColor(QStringLiteral("UIColor")).value_or(palette().color(QPalette::Window))) {
    setFixedSize(512, 20);
    connect(&printerStatusInstance_, &PrinterStatusDisplay::TaskProgressChanged, this, &StatusDisplay::showNewText);
}

void StatusDisplay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    painter.setPen(Qt::black);
    const QRect textArea = rect().adjusted(10, 0, 0, 0);
    const QString text =
        fontMetrics().elidedText(printerStatusInstance_.TaskProgress(), Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
}

void StatusDisplay::showNewText() {
    if (isHolding_) {
        hasWaitingText_ = true;
        return;
    }
    update();
    isHolding_ = true;
    // The timer is not cancelled when the box goes, so the guarded pointer turns a late call into
    // nothing.
    scheduler_.schedule(Scheduler::Duration(kRepaintIntervalMs), [box = QPointer(this)] {
        if (box) {
            box->endHold();
        }
    });
}

void StatusDisplay::endHold() {
    isHolding_ = false;
    // The flag is cleared before the next hold begins. With changes at 0, 40 and 90 ms, the box
    // repaints at 0 and again at about 250 with the text of 90.
    if (std::exchange(hasWaitingText_, false)) {
        showNewText();
    }
}

} // namespace peliko
