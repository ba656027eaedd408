#include "StatusDisplay.h"

#include "core/Model/PrinterStatusDisplay.h"
#include "core/NamedResources.h"

#include <QPainter>

namespace peliko {

StatusDisplay::StatusDisplay(PrinterStatusDisplay& printerStatusInstance, QWidget* parent)
    : QWidget(parent),
      printerStatusInstance_(printerStatusInstance),
      fill_(namedColor(QStringLiteral("UIColor")).value_or(palette().color(QPalette::Window))) {
    setFixedSize(512, 20);
    connect(&printerStatusInstance_, &PrinterStatusDisplay::TaskProgressChanged, this,
            qOverload<>(&StatusDisplay::update));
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

} // namespace peliko
