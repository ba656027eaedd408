#pragma once

#include <QByteArray>

namespace peliko {

class ColorGradientValue;
class ImageProcessingViewModel;
class ImageSettings;
class Slider;

// What the correction rows write and start: the six corrections, the print
// image and the background corrections of the preview.
struct CorrectionEnvironment {
    ColorGradientValue& colorValues;
    ImageSettings& imageSettings;
    ImageProcessingViewModel& viewModel;

    // Starts a correction of the uncorrected image with the values now set;
    // its result becomes the working preview unless a newer one comes first.
    void startCorrection() const;
    // Shows `imageData` as the working preview at once; corrections started
    // before are outdated.
    void showUncorrected(const QByteArray& imageData) const;
};

// The values a correction row accepts.
inline constexpr qint64 kLowestCorrection = -50;
inline constexpr qint64 kHighestCorrection = 50;

} // namespace peliko
