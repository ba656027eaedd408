/*
 * Lays one colour-balance row into grid cells and joins its gradient slider and number field to
 * the same value. A drag writes that value through the binding, while a value the field reports
 * arrives in valueCommit. From there it goes to the environment, which stores it and starts a
 * preview correction, and to the row's own slider state.
 */
#include "ColorRow.h"

#include "ColorDot.h"
#include "RowLabel.h"

#include "core/Model/ColorGradientValue.h"

#include <QLabel>

namespace peliko {

ColorRow::ColorRow(std::vector<GridColumn> columns, const QString& label1, const QColor& color1,
                   const QString& label2, const QColor& color2, int index, Binding<qint64> value,
                   IntTextFieldConfig range, CorrectionEnvironment environment, QWidget* parent)
    : QWidget(parent),
      columns_(std::move(columns)),
      environment_(environment),
      target_(CorrectionTarget::colorBalance(index)),
      dot1_(new ColorDot(color1, this)),
      label1_(rowLabel(label1, this)),
      gradientSlider_(new GradientSlider([] {}, value, {static_cast<double>(kLowestCorrection),
                                                        static_cast<double>(kHighestCorrection)},
                                         {color1, color2}, this)),
      dot2_(new ColorDot(color2, this)),
      label2_(rowLabel(label2, this)),
      textFieldOverlay_(new TextFieldOverlay(value, range, [this](qint64 v) { valueCommit(v); },
                                             this)) {
    // The extra height leaves room for what the slider draws below its track; ColorSettings steps
    // by kHeight alone, so neighbouring rows overlap by that much.
    setFixedHeight(kHeight + GradientSlider::kOverhang.bottom());
}

void ColorRow::valueCommit(qint64 v) {
    // Both limits are accepted: 50 is committed, while 51 returns before the corrections, the
    // analytics value or slider_ change.
    if (v < kLowestCorrection || v > kHighestCorrection) {
        return;
    }
    environment_.commit(target_, v);
    slider_.setValue(v);
}

void ColorRow::resizeEvent(QResizeEvent*) {
    // Sizes go in by column and frames come back under the same index, so reordering the columns
    // means changing both lists.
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
