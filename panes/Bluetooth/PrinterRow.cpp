#include "PrinterRow.h"

#include "core/Strings.h"
#include "window/Views/ElidedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace peliko {
namespace {

constexpr int kTrailingPadding = 5;
constexpr double kCornerRadius = 10;

} // namespace

PrinterRow::PrinterRow(const PeripheralPtr& peripheral, const std::optional<std::string>& deviceName, QWidget* parent)
    : QWidget(parent),
      peripheral_(peripheral),
      name_(new ElidedLabel(QString(), this)),
      button_(new QPushButton(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, kTrailingPadding, 2);
    // The name takes the room the button leaves and asks for none, so that
    // the list never scrolls sideways.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(name_, 1);
    button_->setFixedWidth(kButtonWidth);
    row->addWidget(button_);
    connect(button_, &QPushButton::clicked, this, [this] { emit buttonPressed(peripheral_); });
    showPrinter(deviceName);
}

void PrinterRow::showPrinter(const std::optional<std::string>& deviceName) {
    // The name comes from the radio: plain text, and a blank when the printer has none.
    name_->setFullText(deviceName ? QString::fromStdString(*deviceName) : QStringLiteral(" "));
    const bool connected = peripheral_->state() == PeripheralState::connected;
    button_->setText(connected ? Strings::disconnect() : Strings::connect());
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
