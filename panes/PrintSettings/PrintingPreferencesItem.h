#pragma once

#include "panes/Shared/Binding.h"
#include "panes/Shared/MessageSheet.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QComboBox;
class QPushButton;

namespace peliko {

class FilmInfo;
class ImageSettings;
class PreviewPopover;
class PrinterInfo;
class Stepper;
class StepperTextField;
class Thumbnail;

// The print-settings pane: the film's facts and the sheets left, the print
// mode, the landscape direction with a thumbnail and a preview of the
// corrected picture, and the number of copies.
class PrintingPreferencesItem final : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool showSheet READ showSheet WRITE setShowSheet NOTIFY showSheetChanged)

public:
    // `showingImagePreview` opens and closes the preview; the window may set it too.
    PrintingPreferencesItem(Binding<bool> showingImagePreview, PrinterInfo& printerInfo, ImageSettings& imageSettings,
                            QWidget* parent = nullptr);

    // The sheets left as the printer reports them; a count above 10, which
    // no film pack holds, reads "0".
    QString checkingRemainingFilm() const;

    // `picture` shrunk to exactly `targetSize` by averaging, or none for a null picture.
    static std::optional<QImage> resizeImage(const QImage& picture, const QSize& targetSize);

    // The invalid-copies sheet is up.
    bool showSheet() const { return showSheet_; }
    void setShowSheet(bool value);

    FilmInfo* remainingFilmRow() const { return remainingFilmRow_; }
    QComboBox* modePicker() const { return modePicker_; }
    Thumbnail* thumbnail() const { return thumbnail_; }
    QPushButton* previewButton() const { return previewButton_; }
    PreviewPopover* previewPopover() const { return previewPopover_; }
    StepperTextField* copiesField() const { return copiesField_; }
    Stepper* stepper() const { return stepper_; }
    MessageSheet* invalidCopiesSheet() const { return invalidCopiesSheet_; }

signals:
    void showSheetChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* filmGroup();
    QWidget* modeGroup();
    QWidget* directionGroup();
    // The final image in the thumbnail and in the preview.
    void showFinalImage();
    QWidget* copiesGroup();
    void followPreviewFlag();

    Binding<bool> showingImagePreview_;
    PrinterInfo& printerInfo_;
    ImageSettings& imageSettings_;
    bool showSheet_ = false;
    FilmInfo* remainingFilmRow_ = nullptr;
    QComboBox* modePicker_ = nullptr;
    Thumbnail* thumbnail_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    PreviewPopover* previewPopover_ = nullptr;
    StepperTextField* copiesField_ = nullptr;
    Stepper* stepper_ = nullptr;
    // Goes with the copies field it belongs to.
    QPointer<MessageSheet> invalidCopiesSheet_;
};

} // namespace peliko
