/*
 * Sends mouse events to a colour slider and checks the integer it writes to the bound value and
 * the number of gestures it reports as ended. Positions are given from the track's start and
 * shifted by the slider's overhang, because the widget is larger than its track. Whether the press
 * lands on the track decides whether the moves and the release after it count.
 */
#include "panes/ColorCorrection/GradientSlider.h"
#include "tests/panes/PaneTesting.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <sstream>

namespace peliko {
namespace {

// At this width one step of the value takes 2.18 pixels, as 218 pixels cover the 100 steps from
// -50 to 50.
constexpr int kTrackWidth = 218;

// A slider over -50 to 50 with a track of `trackWidth`, bound to the cyan-red value.
struct SliderOnValue {
    explicit SliderOnValue(int trackWidth = kTrackWidth)
        : slider([this] { ++endedGestures; }, test::cyanRedValue(values), {-50.0, 50.0}, {Qt::cyan, Qt::red}) {
        slider.setGeometry(GradientSlider::frameForTrack(QRect(0, 0, trackWidth, GradientSlider::kContentHeight)));
        values.setValueCR(33);
    }

    // `x` is measured from the track's leading end.
    void send(QEvent::Type type, double x) {
        test::sendMouse(slider, type, QPointF(x + GradientSlider::kOverhang.left(), 15));
    }

    ColorGradientValue values;
    int endedGestures = 0;
    // Declared last, since its constructor is handed a binding to values and a callback that
    // counts in endedGestures; both exist before it and outlive it.
    GradientSlider slider;
};

struct PressCase {
    double x;
    qint64 value;
};

void PrintTo(const PressCase& row, std::ostream* out) { *out << "x " << row.x << " gives " << row.value; }

class GradientSliderPressTest : public testing::TestWithParam<PressCase> {};

// The value under the pointer, truncated toward zero: never rounded, never
// floored. A press beside the track, over the thumb's margins, leaves the 33
// the value had.
TEST_P(GradientSliderPressTest, APressOnTheTrackWritesTheIntegerUnderThePointer) {
    SliderOnValue fixture;
    fixture.send(QEvent::MouseButtonPress, GetParam().x);
    EXPECT_EQ(fixture.values.valueCR(), GetParam().value);
}

// The value is x / 218 * 100 - 50 with the fraction cut off. At 106 that is -1.38, giving -1 where
// flooring would give -2; at 111 it is 0.92, giving 0 where rounding would give 1. At -1 and 219
// the press misses the track and 33 stays.
INSTANTIATE_TEST_SUITE_P(Positions, GradientSliderPressTest,
                         testing::Values(PressCase{-1, 33}, PressCase{0, -50}, PressCase{1, -49},
                                         PressCase{106, -1}, PressCase{107.91, 0}, PressCase{109, 0},
                                         PressCase{111, 0}, PressCase{112, 1}, PressCase{217, 49},
                                         PressCase{218, 50}, PressCase{219, 33}),
                         [](const auto& info) {
                             std::ostringstream name;
                             name << "x_" << info.param.x;
                             // GoogleTest accepts just letters, digits and underscores in a name,
                             // so the sign and the decimal point must be replaced.
                             return test::testName(name.str());
                         });

TEST(GradientSliderTest, ADragWritesEveryPositionAndItsEndIsReported) {
    SliderOnValue fixture;
    fixture.send(QEvent::MouseButtonPress, 109);
    EXPECT_EQ(fixture.values.valueCR(), 0);
    // 120 / 218 * 100 - 50 is 5.05, so 5 is written.
    fixture.send(QEvent::MouseMove, 120);
    EXPECT_EQ(fixture.values.valueCR(), 5);
    EXPECT_EQ(fixture.endedGestures, 0);
    fixture.send(QEvent::MouseButtonRelease, 120);
    EXPECT_EQ(fixture.endedGestures, 1);

    // Moving with no button held is no drag.
    test::sendMouse(fixture.slider, QEvent::MouseMove, QPointF(30, 15), Qt::NoButton);
    EXPECT_EQ(fixture.values.valueCR(), 5);
}

TEST(GradientSliderTest, ADragBegunOnTheTrackMayLeaveItOneBegunBesideItIsNone) {
    SliderOnValue fixture;
    fixture.send(QEvent::MouseButtonPress, 217);
    // Past the track's end the drag goes on, but the value is held at the limit: 225 gives 50 and
    // -8 gives -50.
    fixture.send(QEvent::MouseMove, 225);
    EXPECT_EQ(fixture.values.valueCR(), 50);
    fixture.send(QEvent::MouseMove, -8);
    EXPECT_EQ(fixture.values.valueCR(), -50);
    fixture.send(QEvent::MouseButtonRelease, -8);
    EXPECT_EQ(fixture.endedGestures, 1);

    fixture.values.setValueCR(33);
    // Three pixels before the track nothing begins, so the move over the track that follows must
    // not write.
    fixture.send(QEvent::MouseButtonPress, -3);
    fixture.send(QEvent::MouseMove, 100);
    fixture.send(QEvent::MouseButtonRelease, 100);
    EXPECT_EQ(fixture.values.valueCR(), 33);
    EXPECT_EQ(fixture.endedGestures, 1) << "no gesture began";
}

TEST(GradientSliderTest, WithoutWidthAPressChangesNothing) {
    // A track of no width has no positions to divide by, so the press must leave the value as it
    // was.
    SliderOnValue fixture(0);
    fixture.send(QEvent::MouseButtonPress, 0);
    EXPECT_EQ(fixture.values.valueCR(), 33);
}

TEST(GradientSliderTest, TheThumbIsCentredOnTheValuesPosition) {
    SliderOnValue fixture;
    fixture.values.setValueCR(0);
    // The offset is the value's position less 6.5, half the thumb: 0 lies at 109. At -50 the thumb
    // starts 6.5 pixels before the track.
    EXPECT_DOUBLE_EQ(fixture.slider.thumbOffset(), 109 - 6.5);
    fixture.values.setValueCR(-50);
    EXPECT_DOUBLE_EQ(fixture.slider.thumbOffset(), -6.5);
    fixture.values.setValueCR(50);
    EXPECT_DOUBLE_EQ(fixture.slider.thumbOffset(), 218 - 6.5);
}

} // namespace
} // namespace peliko
