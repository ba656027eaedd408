#pragma once

#include "CorrectionEnvironment.h"
#include "GradientSlider.h"
#include "Slider.h"
#include "TextFieldOverlay.h"

#include "panes/Shared/GridColumns.h"

class QLabel;

namespace peliko {

class ColorDot;

// A colour-balance row: the two colours at the ends of a gradient slider and
// the value's field. Index 0 is cyan to red, 1 magenta to green, 2 yellow to blue.
class ColorRow final : public QWidget {
    Q_OBJECT

public:
    // The row's own height; the slider's thumb shadow reaches below it.
    static constexpr int kHeight = GradientSlider::kContentHeight;

    ColorRow(std::vector<GridColumn> columns, const QString& label1, const QColor& color1, const QString& label2,
             const QColor& color2, int index, Binding<qint64> value, IntTextFieldConfig range,
             CorrectionEnvironment environment, QWidget* parent = nullptr);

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
    ColorDot* dot1_;
    QLabel* label1_;
    GradientSlider* gradientSlider_;
    ColorDot* dot2_;
    QLabel* label2_;
    TextFieldOverlay* textFieldOverlay_;
};

} // namespace peliko
