#include "PrintCanvas.h"

#include "imaging/FilmCanvas.h"
#include "imaging/ImageRotate.h"
#include "imaging/ImageRotation/OpenCVWrapperModel.h"

#include <cstdint>

namespace peliko {
namespace {

// OpenCV's bicubic interpolation.
constexpr std::int32_t kBicubic = 2;

} // namespace

PrintCanvas printCanvas(const QByteArray& corrected, double degrees) {
    // The turned crop's pixels as they are: a PNG of them, written and read
    // again, would only add to the wait.
    const std::optional<Image> cropped =
        OpenCVWrapperModel::shared().rotateAndCropImage(corrected, kBicubic, degrees, kFilmWidth, kFilmHeight);
    if (!cropped) {
        return {std::nullopt, "the image could not be rotated and cropped"};
    }
    std::optional<Image> canvas = peliko::resize(rotate(*cropped), kFilmWidth, kFilmHeight);
    if (!canvas) {
        return {std::nullopt, "the image could not be put on the film"};
    }
    return {std::move(canvas), {}};
}

} // namespace peliko
