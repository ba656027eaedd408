#include "OpenCVWrapper.h"

#include "imaging/JpegCodec.h"
#include "imaging/RasterBounds.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtGlobal>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace peliko {
namespace {

// The picture in OpenCV's order (B, G, R): JPEG with libjpeg-turbo, other
// formats with Qt, whose alpha is dropped, not blended. The pixels are those
// OpenCV's own colour decoding gives. An empty matrix when the bytes hold no
// picture.
cv::Mat decodeBgr(const QByteArray& bytes) {
    if (JpegCodec::isJpeg(bytes)) {
        const auto size = JpegCodec::pictureSize(bytes);
        if (!size) {
            return {};
        }
        cv::Mat picture(size->height(), size->width(), CV_8UC3);
        QImage pixels(picture.data, picture.cols, picture.rows, static_cast<qsizetype>(picture.step),
                      QImage::Format_BGR888);
        return JpegCodec::decodeInto(bytes, pixels) ? picture : cv::Mat();
    }
    const QImage decoded = QImage::fromData(bytes);
    if (decoded.isNull()) {
        return {};
    }
    const QImage pixels = decoded.convertToFormat(QImage::Format_BGR888);
    return cv::Mat(pixels.height(), pixels.width(), CV_8UC3, const_cast<uchar*>(pixels.constBits()),
                   static_cast<std::size_t>(pixels.bytesPerLine()))
        .clone();
}

// PNG of the 8-bit pixels, colour without alpha; empty when the encoding
// fails. Its data is stored without compression: the PNG is handed on in
// memory and decoded at once, so writing and reading it fast matters more
// than its size.
QByteArray png(const cv::Mat& region) {
    const QImage pixels(region.data, region.cols, region.rows, static_cast<qsizetype>(region.step),
                        QImage::Format_BGR888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(0);
    return writer.write(pixels) ? bytes : QByteArray();
}

// The turned crop as OpenCV leaves it (B, G, R), or nothing. Every OpenCV
// call sits inside the try: a refused input gives no image, never an
// exception through the pipeline.
std::optional<cv::Mat> rotateAndCrop(const QByteArray& imageData, int interpolation, double angle, int targetWidth,
                                     int targetHeight) {
    try {
        cv::Mat image = decodeBgr(imageData);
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
        // Into a matrix of its own: turned in place, OpenCV would first copy
        // the crop to read from.
        cv::Mat turned;
        cv::warpAffine(region, turned, rotation, region.size(), interpolation, cv::BORDER_CONSTANT);
        return turned;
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
    return png(*region);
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
