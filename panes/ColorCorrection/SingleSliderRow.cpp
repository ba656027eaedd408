#include "SingleSliderRow.h"

#include "RowLabel.h"

#include "core/Model/ColorGradientValue.h"
#include "core/PostHog/DatasForPostHog.h"

#include <QLabel>

namespace peliko {

SingleSliderRow::SingleSliderRow(std::vector<GridColumn> columns, const QString& label, Binding<qint64> value,
                                 IntTextFieldConfig range, int index, CorrectionEnvironment environment,
                                 QWidget* parent)
    : QWidget(parent),
      columns_(std::move(columns)),
      environment_(environment),
      label_(rowLabel(label, this)),
      gradientSlider_(new GradientSlider([] {}, value, {static_cast<double>(kLowestCorrection),
                                                        static_cast<double>(kHighestCorrection)},
                                         {QColor(Qt::gray)}, this)),
      minus_(rowLabel(QStringLiteral("-"), this)),
      plus_(rowLabel(QStringLiteral("+"), this)),
      textFieldOverlay_(new TextFieldOverlay(value, range, [this, index](qint64 v) { valueCommit(v, index); },
                                             this)) {
    plus_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    setFixedHeight(kHeight);
}

void SingleSliderRow::valueCommit(qint64 v, int index) {
    if (v < kLowestCorrection || v > kHighestCorrection) {
        return;
    }
    DatasForPostHog& analytics = DatasForPostHog::shared();
    switch (index) {
    case 0:
        environment_.colorValues.setBrightnessValue(v);
        analytics.brightnessValue = v;
        break;
    case 1:
        environment_.colorValues.setContrastValue(v);
        analytics.contrastValue = v;
        break;
    case 2:
        environment_.colorValues.setSaturationValue(v);
        analytics.saturationValue = v;
        break;
    default:
        break;
    }
    slider_.setValue(v);
    environment_.startCorrection();
}

void SingleSliderRow::resizeEvent(QResizeEvent*) {
    const std::vector<QRect> frames =
        gridCellFrames(columns_,
                       {QSize(columns_[0].width, kHeight), labelSize(*label_, columns_[1].width, kHeight),
                        QSize(columns_[2].width, kHeight), TextFieldOverlay::kSize},
                       QRect(0, 0, width(), kHeight));
    label_->setGeometry(frames[1]);
    const QRect column = frames[2];
    gradientSlider_->setGeometry(GradientSlider::frameForTrack(
        QRect(column.x(), column.y(), column.width(), GradientSlider::kContentHeight)));
    const QRect signs(column.center().x() - kSignsWidth / 2 + 1, kHeight - kSignsHeight, kSignsWidth, kSignsHeight);
    minus_->setGeometry(signs);
    plus_->setGeometry(signs);
    textFieldOverlay_->setGeometry(frames[3]);
}

} // namespace peliko
