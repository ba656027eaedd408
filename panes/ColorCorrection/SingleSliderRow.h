#pragma once

#include "CorrectionEnvironment.h"
#include "GradientSlider.h"
#include "Slider.h"
#include "TextFieldOverlay.h"

#include "panes/Shared/GridColumns.h"

class QLabel;

namespace peliko {

// A row of one value on a grey track, with "-" and "+" below its ends, and
// the value's field. Index 0 is brightness, 1 contrast, 2 saturation.
class SingleSliderRow final : public QWidget {
    Q_OBJECT

public:
    // The slider with the signs below it, which reach 10 points up beside it.
    static constexpr int kSignsRaise = 10;
    static constexpr int kSignsWidth = 282;
    static constexpr int kSignsHeight = 16;
    static constexpr int kHeight = GradientSlider::kContentHeight + kDefaultGridSpacing + kSignsHeight - kSignsRaise;

    SingleSliderRow(std::vector<GridColumn> columns, const QString& label, Binding<qint64> value,
                    IntTextFieldConfig range, int index, CorrectionEnvironment environment, QWidget* parent = nullptr);

    GradientSlider* gradientSlider() const { return gradientSlider_; }
    SliderTextField* textField() const { return textFieldOverlay_->textField(); }
    const Slider& slider() const { return slider_; }

    // Takes an accepted value of the row: into the corrections and the
    // analytics values, then a correction of the preview.
    void valueCommit(qint64 v);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<GridColumn> columns_;
    CorrectionEnvironment environment_;
    const CorrectionTarget& target_;
    Slider slider_;
    QLabel* label_;
    GradientSlider* gradientSlider_;
    QLabel* minus_;
    QLabel* plus_;
    TextFieldOverlay* textFieldOverlay_;
};

} // namespace peliko
