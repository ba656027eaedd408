#pragma once

#include <QByteArray>

#include <cstdint>

namespace peliko {

class ColorGradientValue;
struct DatasForPostHog;
class ImageProcessingViewModel;
class ImageSettings;
class Slider;

// One of the six corrections as a row commits it: its setter among the
// corrections and its member of the analytics values.
struct CorrectionTarget {
    void (ColorGradientValue::*set)(qint64);
    std::int64_t DatasForPostHog::*analytics;

    // The colour-balance rows' by index: 0 cyan to red, 1 magenta to green, 2 yellow to blue.
    static const CorrectionTarget& colorBalance(int index);
    // The single rows' by index: 0 brightness, 1 contrast, 2 saturation.
    static const CorrectionTarget& tone(int index);
};

// What the correction rows write and start: the six corrections, the print
// image and the background corrections of the preview.
struct CorrectionEnvironment {
    ColorGradientValue& colorValues;
    ImageSettings& imageSettings;
    ImageProcessingViewModel& viewModel;

    // Takes a row's accepted value into the corrections and the analytics
    // values, then starts a correction of the preview.
    void commit(const CorrectionTarget& target, qint64 value) const;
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
