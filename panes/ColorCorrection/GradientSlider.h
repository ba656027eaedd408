#pragma once

#include "panes/Shared/Binding.h"

#include <QColor>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <vector>

namespace peliko {

// A horizontal slider drawn as a colour gradient with a triangular thumb
// hanging from the track. A press on the track, and the drag it begins, write
// the integer under the pointer into the bound value; the slider commits
// nothing itself.
class GradientSlider final : public QWidget {
    Q_OBJECT

public:
    // The track's height and the thumb's size and drop below the track's top.
    static constexpr int kTrackHeight = 4;
    static constexpr int kThumbSize = 13;
    static constexpr int kThumbTop = 10;
    static constexpr int kShadowRadius = 5;
    // The thumb and its shadow reach beyond the track at both ends and below
    // it: the widget is larger than the track by this much.
    static constexpr QMargins kOverhang{kThumbSize / 2 + kShadowRadius + 1, 0, kThumbSize / 2 + kShadowRadius + 1,
                                        kShadowRadius};
    static constexpr int kContentHeight = kThumbTop + kThumbSize;

    struct Range {
        double lower;
        double upper;
    };

    GradientSlider(std::function<void()> onEndGesture, Binding<qint64> value, Range range,
                   std::vector<QColor> gradientColors, QWidget* parent = nullptr);

    // The track's width, over which the range is spread.
    int trackWidth() const { return width() - kOverhang.left() - kOverhang.right(); }
    // The widget's frame for a track of `trackFrame`.
    static QRect frameForTrack(const QRect& trackFrame) { return trackFrame.marginsAdded(kOverhang); }
    // Where the thumb's left edge lies on the track, for the bound value.
    double thumbOffset() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // `x` is the pointer's position from the track's leading end.
    void dragChanged(double x);

    std::function<void()> onEndGesture_;
    Binding<qint64> value_;
    Range range_;
    std::vector<QColor> gradientColors_;
    bool dragging_ = false;
};

} // namespace peliko
