/*
 * Checks a colour correction pane together with the values, image settings and view model behind
 * it. The view model hands its correction passes to the fixture, which stores them instead of
 * running them, so a test decides when and in what order they finish. A change in the pane thus
 * shows up in three stages: the value and analytics are written, a pass is queued, and finishing
 * that pass updates the final image and the preview.
 */
#include "core/Model/ColorGradientValue.h"
#include "core/Model/ImageSettings.h"
#include "core/PostHog/DatasForPostHog.h"
#include "imaging/Image.h"
#include "imaging/ImageProcessing.h"
#include "imaging/ImageProcessingViewModel.h"
#include "imaging/JpegCodec.h"
#include "panes/ColorCorrection/ColorSettings.h"
#include "panes/ColorCorrection/PreviewView.h"
#include "tests/panes/PaneTesting.h"
#include "tests/support/EventLoop.h"
#include "tests/support/SampleImages.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace peliko {
namespace {

QByteArray uncorrectedJpeg() {
    // Encoded once and shared, so every comparison in the tests is against the same bytes.
    static const QByteArray jpeg = *JpegCodec::encode(Image(samples::photograph(64, 48)), 90);
    return jpeg;
}

// The six corrections in the order the pane's rows show them.
struct Corrections {
    qint64 cr, mg, yb, brightness, contrast, saturation;
};

void setCorrections(ColorGradientValue& values, const Corrections& c) {
    values.setValueCR(c.cr);
    values.setValueMG(c.mg);
    values.setValueYB(c.yb);
    values.setBrightnessValue(c.brightness);
    values.setContrastValue(c.contrast);
    values.setSaturationValue(c.saturation);
}

// Expected bytes come from the same adjustImage the application offers, so the tests check which
// values reach it and not the pixel arithmetic. Its last three arguments run saturation, contrast,
// brightness, the reverse of the struct's order.
QByteArray corrected(const Corrections& c) {
    return *ImageProcessing::adjustImage(
        uncorrectedJpeg(), {static_cast<double>(c.cr), static_cast<double>(c.mg), static_cast<double>(c.yb),
                            static_cast<float>(c.saturation), static_cast<float>(c.contrast),
                            static_cast<float>(c.brightness)});
}

// The pane on the job's picture, with corrections that run when the test
// finishes them, in the order it chooses.
class ColorSettingsTest : public testing::Test {
protected:
    ColorSettingsTest() {
        imageSettings_.setOrginalImageData(uncorrectedJpeg());
        imageSettings_.setFinalImageData(uncorrectedJpeg());
    }

    // Values and pictures must be set before this call when a test wants the pane to open with
    // them. Settling the events lets the opening commits happen, so six passes are already queued
    // on return.
    ColorSettings& showPane() {
        pane_ = std::make_unique<ColorSettings>(
            Binding<QByteArray>(imageSettings_, &ImageSettings::orginalImageData, &ImageSettings::setOrginalImageData,
                                &ImageSettings::orginalImageDataChanged),
            CorrectionEnvironment{values_, imageSettings_, viewModel_});
        // The fixed size matters: the track widths of 262 and 218 expected further down depend on
        // the layout.
        pane_->resize(512, 465);
        pane_->show();
        test::settleEvents();
        return *pane_;
    }

    // Runs a stored pass without removing it, so indices noted earlier stay valid. An index past
    // the end throws.
    void finish(std::size_t pass) {
        passes_.at(pass)();
        test::settleEvents();
    }

    void finishAll() {
        for (std::size_t pass = 0; pass < passes_.size(); ++pass) {
            finish(pass);
        }
    }

    // Selecting first makes the new text replace the old. Keys arrive one by one, so typing "20"
    // passes through "2" and commits that as well.
    void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClicks(field, text);
        test::settleEvents();
    }

    ColorGradientValue values_;
    ImageSettings imageSettings_;
    std::vector<std::function<void()>> passes_;
    // Declared after passes_, which its callback fills, and before pane_, which is destroyed first
    // because it refers to the members above it.
    ImageProcessingViewModel viewModel_{[this](std::function<void()> pass) { passes_.push_back(std::move(pass)); }};
    std::unique_ptr<ColorSettings> pane_;
};

TEST_F(ColorSettingsTest, AVisitCommitsAllSixValuesAndCorrectsThePreviewWithThem) {
    const Corrections chosen{12, -7, 30, 5, -20, 44};
    setCorrections(values_, chosen);
    DatasForPostHog& analytics = DatasForPostHog::shared();
    // The analytics object is shared by all tests and may hold earlier values. 99 is none of the
    // chosen ones, so a match below proves that this visit wrote it.
    analytics.valueCR = analytics.valueMG = analytics.valueYB = 99;
    analytics.brightnessValue = analytics.contrastValue = analytics.saturationValue = 99;

    ColorSettings& pane = showPane();
    EXPECT_EQ(passes_.size(), 6u);
    EXPECT_EQ(analytics.valueCR, 12);
    EXPECT_EQ(analytics.valueMG, -7);
    EXPECT_EQ(analytics.valueYB, 30);
    EXPECT_EQ(analytics.brightnessValue, 5);
    EXPECT_EQ(analytics.contrastValue, -20);
    EXPECT_EQ(analytics.saturationValue, 44);
    EXPECT_EQ(pane.colorRow(2)->slider().value(), 30);
    EXPECT_EQ(pane.singleSliderRow(1)->slider().value(), -20);
    EXPECT_EQ(pane.colorRow(0)->textField()->text(), QStringLiteral("12"));

    finishAll();
    EXPECT_EQ(imageSettings_.finalImageData(), corrected(chosen));
    EXPECT_EQ(pane.workingPreview()->picture(), QImage::fromData(corrected(chosen)));
    EXPECT_EQ(pane.originalPreview()->picture(), QImage::fromData(uncorrectedJpeg()));
}

TEST_F(ColorSettingsTest, EveryVisitStartsSixCorrectionsEvenWithAllValuesZero) {
    showPane();
    // Destroying the pane ends the first visit. Its six passes stay stored, unrun, and the second
    // visit brings the total to 12.
    pane_.reset();
    showPane();
    EXPECT_EQ(passes_.size(), 12u);
}

// Passes that finish out of order: the preview ends with the values set last.
TEST_F(ColorSettingsTest, ThePreviewShowsTheNewestValuesWhateverOrderTheCorrectionsFinishIn) {
    ColorSettings& pane = showPane();
    finishAll();
    QLineEdit* brightness = pane.singleSliderRow(0)->textField()->lineEdit();
    type(brightness, QStringLiteral("10"));
    // The last pass queued belongs to the full "10", not to the "1" typed on the way.
    const std::size_t older = passes_.size() - 1;
    type(brightness, QStringLiteral("20"));
    const std::size_t newest = passes_.size() - 1;
    ASSERT_LT(older, newest);

    finish(newest);
    // The older pass ends last, yet its result for 10 must not replace the one for 20.
    finish(older);
    const Corrections latest{0, 0, 0, 20, 0, 0};
    EXPECT_EQ(imageSettings_.finalImageData(), corrected(latest));
    EXPECT_EQ(pane.workingPreview()->picture(), QImage::fromData(corrected(latest)));
}

TEST_F(ColorSettingsTest, TypingAValueCommitsItAndMovesItsSlidersThumb) {
    ColorSettings& pane = showPane();
    // Drops the six opening passes so that the count below covers typing alone.
    passes_.clear();
    SingleSliderRow* row = pane.singleSliderRow(0);
    type(row->textField()->lineEdit(), QStringLiteral("20"));
    EXPECT_EQ(values_.brightnessValue(), 20);
    EXPECT_EQ(DatasForPostHog::shared().brightnessValue, 20);
    EXPECT_EQ(row->slider().value(), 20);
    // On a scale from -50 to 50, 20 lies 70 steps of 100 along, hence 0.7: 183.4 - 6.5 = 176.9.
    EXPECT_DOUBLE_EQ(row->gradientSlider()->thumbOffset(), 0.7 * 262 - 6.5);
    // "2" and then "20": each accepted value is committed once.
    EXPECT_EQ(passes_.size(), 2u);
}

// The slider writes the value; the commit comes through the field's text,
// once for every integer the drag passes, never twice.
TEST_F(ColorSettingsTest, ADragCommitsOnceForEveryChangeOfItsInteger) {
    ColorSettings& pane = showPane();
    passes_.clear();
    GradientSlider* slider = pane.colorRow(0)->gradientSlider();
    ASSERT_EQ(slider->trackWidth(), 218);
    // Turns a position along the track into widget coordinates, since the track starts after the
    // left overhang.
    const auto at = [](double x) { return QPointF(x + GradientSlider::kOverhang.left(), 15); };

    // 109 is the middle of the 218 wide track, where the value is already 0, so the press changes
    // nothing and queues no pass.
    test::sendMouse(*slider, QEvent::MouseButtonPress, at(109));
    test::settleEvents();
    EXPECT_TRUE(passes_.empty());
    // One pixel is worth 100 / 218, about 0.46, so no integer is skipped. The 121 moves cross 1 to
    // 50, and those beyond 218 stay at 50 without further commits, giving 50 passes.
    for (int x = 110; x <= 230; ++x) {
        test::sendMouse(*slider, QEvent::MouseMove, at(x));
        test::settleEvents();
    }
    test::sendMouse(*slider, QEvent::MouseButtonRelease, at(230));
    test::settleEvents();

    EXPECT_EQ(passes_.size(), 50u);
    EXPECT_EQ(values_.valueCR(), 50);
    EXPECT_EQ(DatasForPostHog::shared().valueCR, 50);
    EXPECT_EQ(pane.colorRow(0)->slider().value(), 50);
}

TEST_F(ColorSettingsTest, TheSaveCheckboxFollowsAndSetsTheSaveFlag) {
    ColorSettings& pane = showPane();
    QTest::mouseClick(pane.saveSettingsToggle(), Qt::LeftButton);
    EXPECT_TRUE(values_.saveSettings());
    values_.setSaveSettings(false);
    EXPECT_FALSE(pane.saveSettingsToggle()->isChecked());
}

// With two values changed, the reset shows the uncorrected picture at once
// and then corrects it once for each of those two rows; a correction still
// running from before the reset never comes back over it.
TEST_F(ColorSettingsTest, TheResetClearsEverythingAndCorrectsOnlyTheRowsThatChanged) {
    const Corrections chosen{15, 0, 0, 0, -9, 0};
    setCorrections(values_, chosen);
    values_.setSaveSettings(true);
    ColorSettings& pane = showPane();
    finishAll();
    ASSERT_EQ(imageSettings_.finalImageData(), corrected(chosen));
    // Leaves a pass for 16 unfinished when the reset comes.
    type(pane.colorRow(0)->textField()->lineEdit(), QStringLiteral("16"));
    const std::size_t stale = passes_.size() - 1;
    const std::size_t before = passes_.size();

    QTest::mouseClick(pane.backToDefaultButton(), Qt::LeftButton);
    EXPECT_FALSE(values_.saveSettings());
    EXPECT_FALSE(pane.saveSettingsToggle()->isChecked());
    for (const qint64 value : {values_.valueCR(), values_.valueMG(), values_.valueYB(), values_.brightnessValue(),
                               values_.contrastValue(), values_.saturationValue()}) {
        EXPECT_EQ(value, 0);
    }
    // Checked before events settle: the original picture is back although no new pass has been
    // queued.
    EXPECT_EQ(imageSettings_.finalImageData(), uncorrectedJpeg());
    EXPECT_EQ(passes_.size(), before);

    test::settleEvents();
    // The two are the first colour row, going from 16 to 0, and contrast, going from -9 to 0. The
    // other four were 0 already.
    ASSERT_EQ(passes_.size(), before + 2);
    EXPECT_EQ(DatasForPostHog::shared().valueCR, 0);
    EXPECT_EQ(DatasForPostHog::shared().contrastValue, 0);
    EXPECT_EQ(pane.colorRow(0)->slider().value(), 0);
    finish(stale);
    EXPECT_EQ(imageSettings_.finalImageData(), uncorrectedJpeg());
    finish(before);
    finish(before + 1);
    // The expectation goes through adjustImage with six zeros because these passes produce a
    // corrected picture and do not put the original bytes back.
    EXPECT_EQ(imageSettings_.finalImageData(), corrected({0, 0, 0, 0, 0, 0}));
}

TEST_F(ColorSettingsTest, APictureThatDoesNotDecodeLeavesOnlyTheFrame) {
    // The passes queued by opening the pane are never finished here, so nothing replaces the
    // unreadable bytes. The original preview has its own picture and is unaffected.
    imageSettings_.setFinalImageData("not a picture");
    ColorSettings& pane = showPane();
    EXPECT_TRUE(pane.workingPreview()->picture().isNull());
    EXPECT_FALSE(pane.originalPreview()->picture().isNull());
}

} // namespace
} // namespace peliko
