#pragma once

#include "ColorRow.h"
#include "CorrectionEnvironment.h"
#include "SingleSliderRow.h"

#include "panes/Shared/Binding.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QPushButton;

namespace peliko {

class PreviewView;

// The colour-correction pane: the job's picture as loaded and as it will
// print, three colour-balance rows and three single-value rows from -50 to
// 50, the flag that saves the corrections with the settings and a button
// that puts every value back to 0. Showing the pane commits every row's
// value once, so the working preview is corrected anew on every visit.
class ColorSettings final : public QWidget {
    Q_OBJECT

public:
    static const std::vector<GridColumn>& colorGridColumns();
    static const std::vector<GridColumn>& gridColumns();

    // `imageData` is the job's picture as loaded, shown uncorrected.
    ColorSettings(Binding<QByteArray> imageData, CorrectionEnvironment environment, QWidget* parent = nullptr);

    // Clears the save flag and sets every value to 0; the working preview
    // shows the uncorrected picture until the corrections of the rows that
    // changed replace it.
    void resetToDefaults();

    ColorRow* colorRow(int index) const { return colorRows_.at(static_cast<std::size_t>(index)); }
    SingleSliderRow* singleSliderRow(int index) const { return singleSliderRows_.at(static_cast<std::size_t>(index)); }
    PreviewView* originalPreview() const { return originalPreview_; }
    PreviewView* workingPreview() const { return workingPreview_; }
    QCheckBox* saveSettingsToggle() const { return saveSettingsToggle_; }
    QPushButton* backToDefaultButton() const { return backToDefaultButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect card() const;

    Binding<QByteArray> imageData_;
    CorrectionEnvironment environment_;
    PreviewView* originalPreview_;
    PreviewView* workingPreview_;
    std::array<ColorRow*, 3> colorRows_{};
    std::array<SingleSliderRow*, 3> singleSliderRows_{};
    QCheckBox* saveSettingsToggle_;
    QPushButton* backToDefaultButton_;
};

} // namespace peliko
