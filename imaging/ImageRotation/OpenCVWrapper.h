#pragma once

#include "imaging/Image.h"

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace peliko {

// Fits an image to the film with OpenCV: scaled to cover the target size,
// cropped about its centre, then turned by a small angle about the centre of
// the crop with black where the turned picture leaves the frame.
class OpenCVWrapper {
public:
    OpenCVWrapper() = delete;

    // Encoded image bytes in, PNG bytes out (empty when the PNG encoding
    // fails); nothing when the bytes do not decode or OpenCV refuses the
    // work. `interpolation` is an OpenCV code (2 is bicubic); a positive angle
    // turns clockwise as seen on screen.
    static std::optional<QByteArray> rotateAndCropImageData(const QByteArray& imageData, std::int32_t interpolation,
                                                            double angle, std::int32_t targetWidth,
                                                            std::int32_t targetHeight);

    // The same pixels handed on as an image, without the PNG round trip.
    static std::optional<Image> rotateAndCropImage(const QByteArray& imageData, std::int32_t interpolation,
                                                   double angle, std::int32_t targetWidth, std::int32_t targetHeight);
};

} // namespace peliko
