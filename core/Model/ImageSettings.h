#pragma once

#include "core/Model/SettingEnumerations.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QStringList>

namespace peliko {

class CONFIG;

// The print job's image and copy settings.
class ImageSettings final : public QObject {
    Q_OBJECT
    Q_PROPERTY(peliko::ImageQuality selectedImageQuality READ selectedImageQuality WRITE setSelectedImageQuality
                   NOTIFY selectedImageQualityChanged)
    Q_PROPERTY(qint64 copyCount READ copyCount WRITE setCopyCount NOTIFY copyCountChanged)
    Q_PROPERTY(peliko::FilmType filmType READ filmType WRITE setFilmType NOTIFY filmTypeChanged)
    Q_PROPERTY(qint64 currentCopy READ currentCopy WRITE setCurrentCopy NOTIFY currentCopyChanged)
    Q_PROPERTY(QImage finalImage READ finalImage WRITE setFinalImage NOTIFY finalImageChanged)
    Q_PROPERTY(QByteArray orginalImageData READ orginalImageData WRITE setOrginalImageData
                   NOTIFY orginalImageDataChanged)
    Q_PROPERTY(QByteArray finalImageData READ finalImageData WRITE setFinalImageData NOTIFY finalImageDataChanged)

public:
    // First values from CONFIG::App() and the process's command line.
    explicit ImageSettings(QObject* parent = nullptr);
    ImageSettings(const CONFIG& config, const QStringList& arguments, QObject* parent = nullptr);

    // The copy count of a command line (program, job name, copies): its
    // third element as a decimal number, brought into 1 to 10; a missing or
    // unreadable one counts 0 and so gives 1.
    static qint64 copyCountArgument(const QStringList& arguments);

    ImageQuality selectedImageQuality() const { return selectedImageQuality_; }
    qint64 copyCount() const { return copyCount_; }
    FilmType filmType() const { return filmType_; }
    // The number of the copy being printed, from 0.
    qint64 currentCopy() const { return currentCopy_; }
    const QImage& finalImage() const { return finalImage_; }
    // The print image as loaded.
    const QByteArray& orginalImageData() const { return orginalImageData_; }
    // The print image with the colour corrections applied.
    const QByteArray& finalImageData() const { return finalImageData_; }

    void setSelectedImageQuality(ImageQuality value);
    void setCopyCount(qint64 value);
    void setFilmType(FilmType value);
    void setCurrentCopy(qint64 value);
    void setFinalImage(const QImage& value);
    void setOrginalImageData(const QByteArray& value);
    void setFinalImageData(const QByteArray& value);

signals:
    void selectedImageQualityChanged();
    void copyCountChanged();
    void filmTypeChanged();
    void currentCopyChanged();
    void finalImageChanged();
    void orginalImageDataChanged();
    void finalImageDataChanged();

private:
    ImageQuality selectedImageQuality_;
    qint64 copyCount_;
    FilmType filmType_ = FilmType::VexaFilm;
    qint64 currentCopy_ = 0;
    QImage finalImage_;
    QByteArray orginalImageData_;
    QByteArray finalImageData_;
};

} // namespace peliko
