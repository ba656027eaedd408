/*
 * Ties a gradient slider and a number field to the same bound value and passes accepted values on
 * to the corrections. A drag only writes the value; the field follows that change with its text,
 * and its text rule then calls valueCommit, so a drag and a typed number end in the same commit.
 */
#include "SingleSliderRow.h"

#include "RowLabel.h"

#include "core/Model/ColorGradientValue.h"

#include <QLabel>

namespace peliko {

SingleSliderRow::SingleSliderRow(std::vector<GridColumn> columns, const QString& label, Binding<qint64> value,
                                 IntTextFieldConfig range, int index, CorrectionEnvironment environment,
                                 QWidget* parent)
    : QWidget(parent),
      columns_(std::move(columns)),
      environment_(environment),
      target_(CorrectionTarget::tone(index)),
      label_(rowLabel(label, this)),
      gradientSlider_(new GradientSlider([] {}, value, {static_cast<double>(kLowestCorrection),
                                                        static_cast<double>(kHighestCorrection)},
                                         {QColor(Qt::gray)}, this)),
      minus_(rowLabel(QStringLiteral("-"), this)),
      plus_(rowLabel(QStringLiteral("+"), this)),
      textFieldOverlay_(new TextFieldOverlay(value, range, [this](qint64 v) { valueCommit(v); },
                                             this)) {
    plus_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    setFixedHeight(kHeight);
}

// Can run twice for one entry, as when the field filters "1a2" to "12", and also runs when the
// field first shows a value in range.
void SingleSliderRow::valueCommit(qint64 v) {
    if (v < kLowestCorrection || v > kHighestCorrection) {
        return;
    }
    environment_.commit(target_, v);
    slider_.setValue(v);
}

void SingleSliderRow::resizeEvent(QResizeEvent*) {
    // Indexes three columns, so columns_ must hold at least that many; the field's cell has its
    // own fixed size.
    const std::vector<QRect> frames =
        gridCellFrames(columns_,
                       {QSize(columns_[0].width, kHeight), labelSize(*label_, columns_[1].width, kHeight),
                        QSize(columns_[2].width, kHeight), TextFieldOverlay::kSize},
                       QRect(0, 0, width(), kHeight));
    label_->setGeometry(frames[1]);
    const QRect column = frames[2];
    // The widget reaches 12 points past the column at both ends, which leaves the track exactly as
    // wide as the column.
    gradientSlider_->setGeometry(GradientSlider::frameForTrack(
        QRect(column.x(), column.y(), column.width(), GradientSlider::kContentHeight)));
    // QRect rounds the centre of an even width down, hence the 1: a 282-point column at 0 has its
    // centre at 140, and 140 - 141 + 1 = 0.
    const QRect signs(column.center().x() - kSignsWidth / 2 + 1, kHeight - kSignsHeight, kSignsWidth, kSignsHeight);
    // Both signs share one rectangle; their alignments send them to opposite ends.
    minus_->setGeometry(signs);
    plus_->setGeometry(signs);
    textFieldOverlay_->setGeometry(frames[3]);
}

} // namespace peliko
