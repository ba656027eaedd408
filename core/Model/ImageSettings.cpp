/*
 * Keeps a print job's quality, copy numbers, film and images, starting from the configuration and
 * the command line. The copy count is brought into range only when it is read from the command
 * line; setCopyCount stores what it gets. The image fields are independent, so new original data
 * leaves the final image and final data unchanged until their own setters run.
 */
#include "ImageSettings.h"

#include "core/ConfigDatas/Config.h"
#include "core/DecimalInteger.h"
#include "core/Model/Observable.h"

#include <QCoreApplication>

#include <algorithm>

namespace peliko {
namespace {

constexpr qsizetype kCopiesArgument = 2;
constexpr qint64 kFewestCopies = 1;
constexpr qint64 kMostCopies = 10;

} // namespace

ImageSettings::ImageSettings(QObject* parent) : ImageSettings(CONFIG::App(), QCoreApplication::arguments(), parent) {}

ImageSettings::ImageSettings(const CONFIG& config, const QStringList& arguments, QObject* parent)
    : QObject(parent), selectedImageQuality_(config.imageQuality()), copyCount_(copyCountArgument(arguments)) {}

qint64 ImageSettings::copyCountArgument(const QStringList& arguments) {
    // The size test comes first, because index 2 exists only from three elements on. With a third
    // element of "25" the count is 25 and the clamp gives 10; "0" gives 1.
    const qint64 count =
        arguments.size() > kCopiesArgument ? decimalInteger(arguments[kCopiesArgument].toStdString()).value_or(0) : 0;
    return std::clamp(count, kFewestCopies, kMostCopies);
}

void ImageSettings::setSelectedImageQuality(ImageQuality value) {
    publish(this, selectedImageQuality_, value, &ImageSettings::selectedImageQualityChanged);
}

void ImageSettings::setCopyCount(qint64 value) { publish(this, copyCount_, value, &ImageSettings::copyCountChanged); }

void ImageSettings::setFilmType(FilmType value) { publish(this, filmType_, value, &ImageSettings::filmTypeChanged); }

void ImageSettings::setCurrentCopy(qint64 value) {
    publish(this, currentCopy_, value, &ImageSettings::currentCopyChanged);
}

// QImage equality compares the picture contents, so setting an equal image can cost a full
// comparison before nothing is emitted.
void ImageSettings::setFinalImage(const QImage& value) {
    publish(this, finalImage_, value, &ImageSettings::finalImageChanged);
}

void ImageSettings::setOrginalImageData(const QByteArray& value) {
    publish(this, orginalImageData_, value, &ImageSettings::orginalImageDataChanged);
}

void ImageSettings::setFinalImageData(const QByteArray& value) {
    publish(this, finalImageData_, value, &ImageSettings::finalImageDataChanged);
}

} // namespace peliko
