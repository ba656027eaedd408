/*
 * Forwards each call unchanged to the static functions of OpenCVWrapper, through one shared
 * instance without state.
 */
#include "OpenCVWrapperModel.h"

#include "OpenCVWrapper.h"

namespace peliko {

OpenCVWrapperModel& OpenCVWrapperModel::shared() {
    // Built at the first call; the language guards this against several threads arriving at once.
    static OpenCVWrapperModel instance;
    return instance;
}

std::optional<QByteArray> OpenCVWrapperModel::rotateAndCropImageData(const QByteArray& imageData,
                                                                     std::int32_t interpolation, double degrees,
                                                                     std::int32_t targetWidth,
                                                                     std::int32_t targetHeight) const {
    // The angle's sign is passed on as it is: positive turns clockwise here, the opposite of
    // imageRotatedByDegreess.
    return OpenCVWrapper::rotateAndCropImageData(imageData, interpolation, degrees, targetWidth, targetHeight);
}

std::optional<Image> OpenCVWrapperModel::rotateAndCropImage(const QByteArray& imageData, std::int32_t interpolation,
                                                            double degrees, std::int32_t targetWidth,
                                                            std::int32_t targetHeight) const {
    // Failure shows only as nullopt here, whereas the PNG variant can also return an empty array.
    return OpenCVWrapper::rotateAndCropImage(imageData, interpolation, degrees, targetWidth, targetHeight);
}

} // namespace peliko
