#include "CorrectionEnvironment.h"

#include "core/Model/ColorGradientValue.h"
#include "core/Model/ImageSettings.h"
#include "imaging/ImageProcessingViewModel.h"
#include "window/MainView/ImageSettingsStore.h"

namespace peliko {

namespace {

ColorAdjustment adjustmentOf(const ColorGradientValue& values) {
    return {static_cast<double>(values.valueCR()),         static_cast<double>(values.valueMG()),
            static_cast<double>(values.valueYB()),         static_cast<float>(values.saturationValue()),
            static_cast<float>(values.contrastValue()),    static_cast<float>(values.brightnessValue())};
}

} // namespace

void CorrectionEnvironment::startCorrection() const {
    viewModel.updateFinalImageData(adjustmentOf(colorValues), ImageSettingsStore::of(imageSettings),
                                   imageSettings.orginalImageData());
}

void CorrectionEnvironment::showUncorrected(const QByteArray& imageData) const {
    viewModel.setFinalImageData(ImageSettingsStore::of(imageSettings), imageData);
}

} // namespace peliko
