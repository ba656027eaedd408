/*
 * Lays out the print settings as four group boxes and keeps them in step with the printer and
 * image settings. Controls write into the settings or a bound flag, and the change signals of
 * those bring the display up to date, so a change made elsewhere shows here too. The preview
 * follows the same path: a click only sets the flag, and followPreviewFlag alone opens the
 * pop-over or hides it on the flag's account. The invalid-copies sheet belongs to the copies
 * field, so the groups must be built before it.
 */
#include "PrintingPreferencesItem.h"

#include "PreviewPopover.h"
#include "Stepper.h"
#include "StepperTextField.h"
#include "Thumbnail.h"

#include "core/DecimalInteger.h"
#include "core/LanguageManager.h"
#include "core/Model/EventHandler.h"
#include "core/Model/ImageSettings.h"
#include "core/Model/PrinterInfo.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/Strings.h"
#include "panes/Shared/FramedPicture.h"
#include "panes/Shared/MessageSheet.h"
#include "panes/Shared/PaneGroupBox.h"
#include "core/NamedResources.h"
#include "window/Views/FilmInfo.h"
#include "window/Views/FocusClearing.h"
#include "window/Views/PlainLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace peliko {

namespace {

constexpr QSize kFilmContent{kGroupColumnWidth, 180};
constexpr QSize kModeContent{kGroupColumnWidth, 63};
constexpr QSize kDirectionContent{210, 85};
constexpr QSize kCopiesContent{226, 85};
constexpr int kModeLabelWidth = 250;
constexpr int kColonWidth = 5;
constexpr int kPickerWidth = 170;
constexpr QSize kCopiesBox{48, 22};
// Leaves 48 - 36 = 12 points of the box at the trailing end for the arrows.
constexpr QSize kCopiesField{36, 22};
const QString kColon = QStringLiteral(":");
constexpr int kDefaultSpacing = 8;

// A fixed-size content area, its items placed `leading` from its leading edge.
QWidget* contentArea(QSize size, int leading, QLayout* items) {
    // Starts without a parent and is adopted by the group box it is passed to; the layout, in
    // turn, belongs to the area.
    auto* area = new QWidget;
    // The width grows by the leading margin, so the items keep the full content width: the
    // direction group's 210 becomes 215 with its margin of 5.
    area->setFixedSize(size.width() + leading, size.height());
    items->setContentsMargins(leading, 0, 0, 0);
    area->setLayout(items);
    return area;
}

// The bordered box of the copy count: the stepper's arrows at its trailing
// end and the typed count in the rest.
class CopiesBox final : public QWidget {
public:
    explicit CopiesBox(QWidget* parent) : QWidget(parent) { setFixedSize(kCopiesBox); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(Qt::gray, 1));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

} // namespace

PrintingPreferencesItem::PrintingPreferencesItem(Binding<bool> showingImagePreview, PrinterInfo& printerInfo,
                                                 ImageSettings& imageSettings, QWidget* parent)
    : QWidget(parent),
      showingImagePreview_(std::move(showingImagePreview)),
      printerInfo_(printerInfo),
      imageSettings_(imageSettings) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    column->addWidget(filmGroup(), 0, Qt::AlignLeading);
    column->addWidget(modeGroup(), 0, Qt::AlignLeading);
    column->addSpacing(kGroupTop);
    auto* lowerRow = new QHBoxLayout;
    lowerRow->setSpacing(kDefaultSpacing);
    // The stretches on both sides centre the pair of groups, and the fixed space after the first
    // shifts the pair towards the trailing side.
    lowerRow->addStretch();
    lowerRow->addSpacing(kGroupLeading);
    lowerRow->addWidget(directionGroup());
    lowerRow->addWidget(copiesGroup());
    lowerRow->addStretch();
    column->addLayout(lowerRow);
    column->addStretch();

    // Made last because copiesField_, its parent, exists only after copiesGroup has run. Its OK
    // lowers the pane's own flag, which dismisses the sheet, and then clears the flag shared
    // through EventHandler.
    invalidCopiesSheet_ = new MessageSheet(copiesField_, Strings::invalidNoOfCopiesError(), [this] {
        setShowSheet(false);
        EventHandler::showSheet = false;
    });
}

QWidget* PrintingPreferencesItem::filmGroup() {
    auto* rows = new QVBoxLayout;
    rows->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    rows->addWidget(new FilmInfo(Strings::filmFormat(), kColon, Strings::vexaFilm()));
    rows->addWidget(new FilmInfo(Strings::photoPrintSize(), kColon, Strings::photoSizeDimension()));
    rows->addWidget(new FilmInfo(Strings::filmSize(), kColon, Strings::filmSizeDimension()));
    // Kept in a member, unlike the rows above, because its result is rewritten each time the
    // printer reports another count.
    remainingFilmRow_ = new FilmInfo(Strings::numberOfRemainingFilms(), kColon, checkingRemainingFilm());
    rows->addWidget(remainingFilmRow_);
    connect(&printerInfo_, &PrinterInfo::filmRemainingChanged, this,
            [this] { remainingFilmRow_->setFilmInfoResult(checkingRemainingFilm()); });

    return placedGroupBox(Strings::filmInfo(), contentArea(kFilmContent, kGroupContentLeading, rows), kGroupTop,
                          PaneGroupBox::kInset, this);
}

QWidget* PrintingPreferencesItem::modeGroup() {
    modePicker_ = new QComboBox;
    modePicker_->setFixedWidth(kPickerWidth);
    const LanguageManager& texts = LanguageManager::shared();
    // Each item carries the mode's raw value as its data, so finding and reading a mode depends
    // neither on the translated text nor on the order of the items.
    modePicker_->addItem(texts.localizedString(QStringLiteral("peliko-Rich Mode")),
                         QVariant::fromValue(rawValue(ImageQuality::Rich)));
    modePicker_->addItem(texts.localizedString(QStringLiteral("peliko-Natural Mode")),
                         QVariant::fromValue(rawValue(ImageQuality::Natural)));
    const auto showMode = [this] {
        const QVariant mode = QVariant::fromValue(rawValue(imageSettings_.selectedImageQuality()));
        // A mode with no item gives -1 from findData, which leaves the picker with nothing
        // selected.
        modePicker_->setCurrentIndex(modePicker_->findData(mode));
    };
    showMode();
    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // showMode can move the picker without writing the mode back. Data that names no known quality
    // is ignored.
    connect(modePicker_, &QComboBox::activated, this, [this](int index) {
        const auto quality = imageQualityFromRawValue(modePicker_->itemData(index).toLongLong());
        if (quality) {
            imageSettings_.setSelectedImageQuality(*quality);
        }
    });
    // The analytics follow the chosen mode at once; the configuration only
    // when the settings are saved.
    connect(&imageSettings_, &ImageSettings::selectedImageQualityChanged, this, [this, showMode] {
        showMode();
        DatasForPostHog::shared().imageQuality = imageSettings_.selectedImageQuality();
    });

    auto* row = new QHBoxLayout;
    auto* label = plainLabel(Strings::imageQualitymode(), nullptr);
    label->setFixedWidth(kModeLabelWidth);
    auto* colon = plainLabel(kColon, nullptr);
    colon->setFixedWidth(kColonWidth);
    colon->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    row->addWidget(label, 0, Qt::AlignTop);
    row->addWidget(colon, 0, Qt::AlignTop);
    row->addWidget(modePicker_, 0, Qt::AlignTop);
    row->addStretch();
    auto* centred = new QVBoxLayout;
    // Equal stretches above and below keep the row in the vertical middle of the 63-point area.
    centred->addStretch();
    centred->addLayout(row);
    centred->addStretch();

    return placedGroupBox(Strings::printSetting(), contentArea(kModeContent, kGroupContentLeading, centred), kGroupTop,
                          PaneGroupBox::kInset, this);
}

QWidget* PrintingPreferencesItem::directionGroup() {
    thumbnail_ = new Thumbnail;
    previewButton_ = new QPushButton(Strings::printPreview());
    // As a child of the button, the pop-over is placed by it and deleted with it.
    previewPopover_ = new PreviewPopover(namedImage(QStringLiteral("PhotoFrame")), previewButton_);
    connect(&imageSettings_, &ImageSettings::finalImageDataChanged, this, &PrintingPreferencesItem::showFinalImage);

    // Thumbnail and button do the same thing: they raise the flag and leave the opening to
    // followPreviewFlag.
    connect(thumbnail_, &Thumbnail::clicked, this, [this] { showingImagePreview_.set(true); });
    connect(previewButton_, &QPushButton::clicked, this, [this] { showingImagePreview_.set(true); });
    // Lowering the flag makes followPreviewFlag hide the pop-over, which emits closed and lowers
    // the flag a second time with no further effect on the pop-over, as it is already hidden.
    connect(previewPopover_, &PreviewPopover::okClicked, this, [this] {
        clearKeyWindowFirstResponder();
        showingImagePreview_.set(false);
    });
    // Needed for a click outside, where the pop-over hides by itself: without this the flag would
    // stay true with nothing on screen.
    connect(previewPopover_, &PreviewPopover::closed, this, [this] { showingImagePreview_.set(false); });
    showingImagePreview_.onChange(this, [this] { followPreviewFlag(); });

    auto* pictureColumn = new QVBoxLayout;
    pictureColumn->setAlignment(Qt::AlignCenter);
    pictureColumn->addWidget(thumbnail_, 0, Qt::AlignHCenter);
    pictureColumn->addWidget(previewButton_, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->setAlignment(Qt::AlignCenter);
    row->addWidget(plainLabel(Strings::landscape(), nullptr));
    row->addLayout(pictureColumn);
    auto* group = new PaneGroupBox(Strings::printDirection(), contentArea(kDirectionContent, 5, row),
                                   PaneGroupBox::kInset, this);
    // Only now, inside the pane: shown before it has a parent, the thumbnail
    // would flash up as a window of its own.
    showFinalImage();
    return group;
}

// Decoded once for both: the picture is a few MiB, and it comes on the main thread.
void PrintingPreferencesItem::showFinalImage() {
    // Empty or undecodable data gives a null image. The thumbnail then receives no picture, by way
    // of resizeImage, and the pop-over shows only its frame.
    const QImage picture = QImage::fromData(imageSettings_.finalImageData());
    thumbnail_->setPicture(resizeImage(picture, Thumbnail::kSize));
    previewPopover_->setPicture(picture);
}

QWidget* PrintingPreferencesItem::copiesGroup() {
    // The arrows and the typed field share this binding to the settings' copy count, so a change
    // by one reaches the other through copyCountChanged.
    const Binding<qint64> copyCount(imageSettings_, &ImageSettings::copyCount, &ImageSettings::setCopyCount,
                                    &ImageSettings::copyCountChanged);
    auto* box = new CopiesBox(nullptr);
    stepper_ = new Stepper(copyCount, StepperTextField::kFewest, StepperTextField::kMost, box);
    // The 1 keeps the arrows off the box's trailing border; the second coordinate centres them in
    // its 22 points of height. The box has no layout, so both children are placed by hand.
    stepper_->move(kCopiesBox.width() - Stepper::kSize.width() - 1,
                   (kCopiesBox.height() - Stepper::kSize.height()) / 2);
    // The field gets the pane's sheet flag as a binding, so it can raise or lower the sheet
    // without knowing the sheet itself.
    copiesField_ = new StepperTextField(copyCount,
                                        Binding<bool>(*this, &PrintingPreferencesItem::showSheet,
                                                      &PrintingPreferencesItem::setShowSheet,
                                                      &PrintingPreferencesItem::showSheetChanged),
                                        box);
    copiesField_->setGeometry(QRect(QPoint(0, 0), kCopiesField));

    auto* row = new QHBoxLayout;
    row->setAlignment(Qt::AlignCenter);
    row->addWidget(plainLabel(Strings::numberOfPrintingCopies(), nullptr));
    row->addWidget(box);
    return new PaneGroupBox(Strings::settingNumberOfPrinting(), contentArea(kCopiesContent, kGroupContentLeading, row),
                            PaneGroupBox::kInset, this);
}

// A count above 10 is shown as "0": "10" stays "10" and "11" becomes "0". Text that is not a whole
// number is shown as it came.
QString PrintingPreferencesItem::checkingRemainingFilm() const {
    const QString& remaining = printerInfo_.filmRemaining();
    const std::optional<qint64> count = decimalInteger(remaining.toStdString());
    return count && *count > 10 ? QStringLiteral("0") : remaining;
}

// No value stands for no picture, so a null image never reaches the scaling. The premultiplied
// format is one that Qt paints quickly.
std::optional<QImage> PrintingPreferencesItem::resizeImage(const QImage& picture, const QSize& targetSize) {
    if (picture.isNull()) {
        return std::nullopt;
    }
    return averagedDownscale(picture, targetSize).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void PrintingPreferencesItem::setShowSheet(bool value) {
    // Stops repeated calls, including one that comes back with the same value while the sheet is
    // being presented or dismissed, since the flag is stored before either.
    if (value == showSheet_) {
        return;
    }
    showSheet_ = value;
    // The sheet goes with the copies field it belongs to.
    if (invalidCopiesSheet_ && value) {
        invalidCopiesSheet_->present();
    } else if (invalidCopiesSheet_) {
        invalidCopiesSheet_->dismiss();
    }
    // Emitted last, so listeners find the flag and the sheet already in agreement.
    emit showSheetChanged();
}

void PrintingPreferencesItem::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window may have asked for the preview before the pane was made;
    // it opens once the pane, and so its button, is on screen.
    QMetaObject::invokeMethod(this, [this] { followPreviewFlag(); }, Qt::QueuedConnection);
}

// Brings the pop-over in line with the flag and can be called at any time, since it acts only when
// the two differ. With the flag up but the button not visible, a closed pop-over stays closed and
// the flag stays up until showEvent tries again; an open one is hidden, which lowers the flag
// through closed.
void PrintingPreferencesItem::followPreviewFlag() {
    if (showingImagePreview_.get() && previewButton_->isVisible()) {
        if (!previewPopover_->isVisible()) {
            previewPopover_->present();
        }
    } else if (previewPopover_->isVisible()) {
        previewPopover_->hide();
    }
}

} // namespace peliko
