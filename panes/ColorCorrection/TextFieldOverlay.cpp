/*
 * Puts the number field in a fixed 40 by 20 cell and draws the border around it. The value, the
 * range and the callback go straight through to the field.
 */
#include "TextFieldOverlay.h"

#include <QPainter>
#include <QVBoxLayout>

namespace peliko {

TextFieldOverlay::TextFieldOverlay(Binding<qint64> value, IntTextFieldConfig range,
                                   std::function<void(qint64)> onChanged, QWidget* parent)
    : QWidget(parent), textField_(new SliderTextField(std::move(value), std::move(onChanged), this)) {
    textField_->setIntTextFieldConfig(range);
    setFixedSize(kSize);
    auto* layout = new QVBoxLayout(this);
    // The border is drawn in this 1-point margin, so the field gets 38 by 18 and does not cover
    // it.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(textField_);
}

void TextFieldOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::gray, 1));
    // The half-point inset centres the 1-point pen on the outermost pixels; without it the line
    // would straddle the widget's edge.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace peliko
