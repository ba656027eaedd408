#include "CorrectionEnvironment.h"

#include "core/Model/ColorGradientValue.h"
#include "core/Model/ImageSettings.h"
#include "core/PostHog/DatasForPostHog.h"
#include "imaging/ImageProcessingViewModel.h"
#include "window/MainView/ImageSettingsStore.h"

#include <array>

namespace peliko {

namespace {

ColorAdjustment adjustmentOf(const ColorGradientValue& values) {
    return {static_cast<double>(values.valueCR()),         static_cast<double>(values.valueMG()),
            static_cast<double>(values.valueYB()),         static_cast<float>(values.saturationValue()),
            static_cast<float>(values.contrastValue()),    static_cast<float>(values.brightnessValue())};
}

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
    return kColorBalance.at(static_cast<std::size_t>(index));
}

const CorrectionTarget& CorrectionTarget::tone(int index) { return kTone.at(static_cast<std::size_t>(index)); }

void CorrectionEnvironment::commit(const CorrectionTarget& target, qint64 value) const {
    (colorValues.*target.set)(value);
    DatasForPostHog::shared().*target.analytics = value;
    startCorrection();
}

void CorrectionEnvironment::startCorrection() const {
    viewModel.updateFinalImageData(adjustmentOf(colorValues), ImageSettingsStore::of(imageSettings),
                                   imageSettings.orginalImageData());
}

void CorrectionEnvironment::showUncorrected(const QByteArray& imageData) const {
    viewModel.setFinalImageData(ImageSettingsStore::of(imageSettings), imageData);
}

} // namespace peliko
