/*
 * Carries an accepted correction value to the places that need it and starts the preview's
 * recalculation. Two constant tables map a row's index to a setter and an analytics member, so one
 * commit serves all six corrections. The work on the image is handed to the view model together
 * with the store belonging to the image settings.
 */
#include "CorrectionEnvironment.h"

#include "core/Model/ColorGradientValue.h"
#include "core/Model/ImageSettings.h"
#include "core/PostHog/DatasForPostHog.h"
#include "imaging/ImageProcessingViewModel.h"
#include "window/MainView/Corrections.h"
#include "window/MainView/ImageSettingsStore.h"

#include <array>

namespace peliko {

namespace {

constexpr std::array<CorrectionTarget, 3> kColorBalance{{
    {&ColorGradientValue::setValueCR, &DatasForPostHog::valueCR},
    {&ColorGradientValue::setValueMG, &DatasForPostHog::valueMG},
    {&ColorGradientValue::setValueYB, &DatasForPostHog::valueYB},
}};

constexpr std::array<CorrectionTarget, 3> kTone{{
    {&ColorGradientValue::setBrightnessValue, &DatasForPostHog::brightnessValue},
    {&ColorGradientValue::setContrastValue, &DatasForPostHog::contrastValue},
    {&ColorGradientValue::setSaturationValue, &DatasForPostHog::saturationValue},
}};

} // namespace

const CorrectionTarget& CorrectionTarget::colorBalance(int index) {
    // An index outside 0 to 2 throws std::out_of_range, a negative one too, since the cast makes
    // it huge. The tables are static, so a row may keep the reference.
    return kColorBalance.at(static_cast<std::size_t>(index));
}

const CorrectionTarget& CorrectionTarget::tone(int index) { return kTone.at(static_cast<std::size_t>(index)); }

// The value is set before the correction starts, because startCorrection reads all six from
// colorValues.
void CorrectionEnvironment::commit(const CorrectionTarget& target, qint64 value) const {
    (colorValues.*target.set)(value);
    DatasForPostHog::shared().*target.analytics = value;
    startCorrection();
}

void CorrectionEnvironment::startCorrection() const {
    viewModel.updateFinalImageData(correctionsOf(colorValues), ImageSettingsStore::of(imageSettings),
                                   imageSettings.orginalImageData());
}

void CorrectionEnvironment::showUncorrected(const QByteArray& imageData) const {
    viewModel.setFinalImageData(ImageSettingsStore::of(imageSettings), imageData);
}

} // namespace peliko
