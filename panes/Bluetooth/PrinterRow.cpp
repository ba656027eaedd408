#include "PrinterRow.h"

#include "core/Strings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace peliko {
namespace {

constexpr int kTrailingPadding = 5;
constexpr double kCornerRadius = 10;

} // namespace

PrinterRow::PrinterRow(const PeripheralPtr& peripheral, const std::optional<std::string>& deviceName, QWidget* parent)
    : QWidget(parent), peripheral_(peripheral) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, kTrailingPadding, 2);
    // The name comes from the radio: plain text, and a blank when the printer has none.
    auto* name = new QLabel(deviceName ? QString::fromStdString(*deviceName) : QStringLiteral(" "), this);
    name->setTextFormat(Qt::PlainText);
    row->addWidget(name);
    row->addStretch();
    const bool connected = peripheral->state() == PeripheralState::connected;
    button_ = new QPushButton(connected ? Strings::disconnect() : Strings::connect(), this);
    button_->setFixedWidth(kButtonWidth);
    row->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, [this] { emit buttonPressed(peripheral_); });
}

void PrinterRow::setHighlighted(bool highlighted) {
    if (isHighlighted_ != highlighted) {
        isHighlighted_ = highlighted;
        update();
    }
}

void PrinterRow::paintEvent(QPaintEvent*) {
    if (!isHighlighted_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(button_->geometry()).adjusted(-3, -3, 3, 3), kCornerRadius, kCornerRadius);
    painter.fillPath(background, palette().color(QPalette::Highlight));
}

} // namespace peliko
