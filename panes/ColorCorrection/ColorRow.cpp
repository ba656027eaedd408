#include "ColorRow.h"

#include "ColorDot.h"
#include "RowLabel.h"

#include "core/Model/ColorGradientValue.h"
#include "core/PostHog/DatasForPostHog.h"

#include <QLabel>

namespace peliko {

ColorRow::ColorRow(std::vector<GridColumn> columns, const QString& label1, const QColor& color1,
                   const QString& label2, const QColor& color2, int index, Binding<qint64> value,
                   IntTextFieldConfig range, CorrectionEnvironment environment, QWidget* parent)
    : QWidget(parent),
      columns_(std::move(columns)),
      environment_(environment),
      dot1_(new ColorDot(color1, this)),
      label1_(rowLabel(label1, this)),
      gradientSlider_(new GradientSlider([] {}, value, {static_cast<double>(kLowestCorrection),
                                                        static_cast<double>(kHighestCorrection)},
                                         {color1, color2}, this)),
      dot2_(new ColorDot(color2, this)),
      label2_(rowLabel(label2, this)),
      textFieldOverlay_(new TextFieldOverlay(value, range, [this, index](qint64 v) { valueCommit(v, index); },
                                             this)) {
    setFixedHeight(kHeight + GradientSlider::kOverhang.bottom());
}

void ColorRow::valueCommit(qint64 v, int index) {
    if (v < kLowestCorrection || v > kHighestCorrection) {
        return;
    }
    DatasForPostHog& analytics = DatasForPostHog::shared();
    switch (index) {
    case 0:
        environment_.colorValues.setValueCR(v);
        analytics.valueCR = v;
        break;
    case 1:
        environment_.colorValues.setValueMG(v);
        analytics.valueMG = v;
        break;
    case 2:
        environment_.colorValues.setValueYB(v);
        analytics.valueYB = v;
        break;
    default:
        break;
    }
    slider_.setValue(v);
    environment_.startCorrection();
}

void ColorRow::resizeEvent(QResizeEvent*) {
    const std::vector<QRect> frames = gridCellFrames(
        columns_,
        {dot1_->size(), labelSize(*label1_, columns_[1].width, kHeight), {columns_[2].width, kHeight}, dot2_->size(),
         labelSize(*label2_, columns_[4].width, kHeight), TextFieldOverlay::kSize},
        QRect(0, 0, width(), kHeight));
    dot1_->setGeometry(frames[0]);
    label1_->setGeometry(frames[1]);
    gradientSlider_->setGeometry(GradientSlider::frameForTrack(frames[2]));
    dot2_->setGeometry(frames[3]);
    label2_->setGeometry(frames[4]);
    textFieldOverlay_->setGeometry(frames[5]);
}

} // namespace peliko
