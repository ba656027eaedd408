#pragma once

#include "imaging/Image.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace peliko {

// The print bar's way to OpenCVWrapper.
class OpenCVWrapperModel {
public:
    static OpenCVWrapperModel& shared();

    std::optional<QByteArray> rotateAndCropImageData(const QByteArray& imageData, std::int32_t interpolation,
                                                     double degrees, std::int32_t targetWidth,
                                                     std::int32_t targetHeight) const;

    // The same pixels as an image, without the PNG round trip: what the print
    // bar sends on.
    std::optional<Image> rotateAndCropImage(const QByteArray& imageData, std::int32_t interpolation, double degrees,
                                            std::int32_t targetWidth, std::int32_t targetHeight) const;
};

} // namespace peliko
