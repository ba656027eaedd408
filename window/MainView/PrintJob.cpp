#include "PrintJob.h"

#include "imaging/ImageRotate.h"
#include "imaging/JpegCodec.h"
#include "imaging/PdfPage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace peliko {

namespace {

constexpr int kPrintWidth = 1260;
constexpr int kPrintHeight = 840;
constexpr double kFilmWidthPoints = 190;
constexpr double kFilmHeightPoints = 285;

// Nothing is ever removed recursively: the job's own file, then its folder if
// that left it empty (a link to a folder is left alone).
void removeJob(const QString& folder, const QString& file) {
    QFile::remove(file);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isSymLink() && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QDir().rmdir(folder);
    }
}

} // namespace

bool PrintJob::isFilmSize(QSizeF pagePoints) {
    return pagePoints.width() == kFilmWidthPoints || pagePoints.height() == kFilmHeightPoints;
}

PrintJob PrintJob::read(const QString& picturesFolder, const QString& jobName) {
    const QString name = QString(jobName).replace(QLatin1Char('/'), QLatin1Char(':'));
    if (picturesFolder.isEmpty() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        return {};
    }
    const QString folder = picturesFolder + QLatin1Char('/') + name;
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");

    // Opening a FIFO or a device would wait for a writer, maybe for ever; a
    // link to a regular file is as good as the file.
    if (!QFileInfo(file).isFile()) {
        return {};
    }
    const QByteArray pdf = readJobFile(file);
    const std::optional<DrawnPage> drawn = drawPage(pdf, kPrintWidth, kPrintHeight);
    if (!drawn) {
        return {};
    }
    const std::optional<QByteArray> jpeg = JpegCodec::encode(rotate(drawn->image), JpegCodec::kDefaultQuality);
    if (!jpeg) {
        return {};
    }
    PrintJob job{.imageData = *jpeg, .isNotPELIKOVexaFilm = !isFilmSize(drawn->pagePoints)};
    removeJob(folder, file);
    return job;
}

} // namespace peliko
