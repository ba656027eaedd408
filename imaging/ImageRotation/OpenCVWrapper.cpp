#include "OpenCVWrapper.h"

#include "imaging/RasterBounds.h"

#include <QtGlobal>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace peliko {
namespace {

// The turned crop as OpenCV leaves it (B, G, R), or nothing. Every OpenCV
// call sits inside the try: a refused input gives no image, never an
// exception through the pipeline.
std::optional<cv::Mat> rotateAndCrop(const QByteArray& imageData, int interpolation, double angle, int targetWidth,
                                     int targetHeight) {
    try {
        const std::vector<uchar> bytes(imageData.begin(), imageData.end());
        cv::Mat image = bytes.empty() ? cv::Mat() : cv::imdecode(bytes, cv::IMREAD_COLOR);
        if (image.empty()) {
            qWarning("Failed to decode image data");
            return std::nullopt;
        }
        const double scale =
            std::max(static_cast<double>(targetWidth) / image.cols, static_cast<double>(targetHeight) / image.rows);
        if (!fitsRasterBounds(std::llround(image.cols * scale), std::llround(image.rows * scale))) {
            qWarning("Image too large to fit to the film: %d x %d scaled by %g", image.cols, image.rows, scale);
            return std::nullopt;
        }
        cv::resize(image, image, cv::Size(), scale, scale, interpolation);
        cv::Mat region =
            image(cv::Rect((image.cols - targetWidth) / 2, (image.rows - targetHeight) / 2, targetWidth, targetHeight));
        const cv::Point2f centre(static_cast<float>(targetWidth) * 0.5f, static_cast<float>(targetHeight) * 0.5f);
        const cv::Mat rotation = cv::getRotationMatrix2D(centre, -angle, 1.0);
        cv::warpAffine(region, region, rotation, region.size(), interpolation, cv::BORDER_CONSTANT);
        return region;
    } catch (const cv::Exception& error) {
        qWarning("Failed to rotate and crop image: %s", error.what());
        return std::nullopt;
    }
}

} // namespace

std::optional<QByteArray> OpenCVWrapper::rotateAndCropImageData(const QByteArray& imageData, std::int32_t interpolation,
                                                                double angle, std::int32_t targetWidth,
                                                                std::int32_t targetHeight) {
    const auto region = rotateAndCrop(imageData, interpolation, angle, targetWidth, targetHeight);
    if (!region) {
        return std::nullopt;
    }
    std::vector<uchar> png;
    try {
        if (!cv::imencode(".png", *region, png)) {
            return QByteArray();
        }
    } catch (const cv::Exception& error) {
        qWarning("Failed to encode image: %s", error.what());
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size()));
}

std::optional<Image> OpenCVWrapper::rotateAndCropImage(const QByteArray& imageData, std::int32_t interpolation,
                                                       double angle, std::int32_t targetWidth,
                                                       std::int32_t targetHeight) {
    const auto region = rotateAndCrop(imageData, interpolation, angle, targetWidth, targetHeight);
    if (!region) {
        return std::nullopt;
    }
    QImage pixels(region->cols, region->rows, QImage::Format_RGBX8888);
    if (pixels.isNull()) {
        return std::nullopt;
    }
    try {
        cv::Mat converted(pixels.height(), pixels.width(), CV_8UC4, pixels.bits(),
                          static_cast<std::size_t>(pixels.bytesPerLine()));
        cv::cvtColor(*region, converted, cv::COLOR_BGR2RGBA);
    } catch (const cv::Exception& error) {
        qWarning("Failed to convert image: %s", error.what());
        return std::nullopt;
    }
    return Image(pixels);
}

} // namespace peliko
