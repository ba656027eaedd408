/*
 * Builds and lays out the pane on a white rounded card: two previews at the top, six correction
 * rows below them, and the save box and reset button along the bottom. Each row gets a binding to
 * one value of the shared ColorGradientValue and an index that picks where its commits go. A
 * commit makes the environment start a correction, whose picture comes back through
 * ImageSettings::finalImageDataChanged into the working preview. The original preview follows the
 * picture's own binding instead. A reset writes the defaults through the same setters, then shows
 * the uncorrected picture.
 */
#include "ColorSettings.h"

#include "PreviewView.h"

#include "core/Model/ColorGradientValue.h"
#include "core/Model/ImageSettings.h"
#include "core/Strings.h"
#include "core/NamedResources.h"
#include "window/Views/FocusClearing.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>

namespace peliko {

namespace {

constexpr int kCardMargin = 10;
// The card starts this far above the widget, so its top strip, with most of the upper corners'
// rounding, is clipped away.
constexpr int kCardRaise = 5;
constexpr int kCardCornerRadius = 8;
constexpr int kPreviewsTop = 20;
constexpr int kPreviewsHeight = 190;
constexpr int kRowGap = 10;
// Negative paddings start a row left of the card's edge; subtracting them from the width adds the
// same amount back, so the row still ends at the card's right edge.
constexpr int kColorRowLeadingPadding = -5;
constexpr int kSingleRowLeadingPadding = -3;
constexpr int kToggleLeading = 20;
constexpr int kButtonTrailing = 21;
constexpr int kBottomPadding = 10;

// The colours of the ends of the colour-balance rows, as the desktop's own
// red, green, yellow and blue of a light appearance.
const QColor kCyan = QColor::fromRgbF(0, 1, 1);
const QColor kMagenta = QColor::fromRgbF(1, 0, 1);
const QColor kSystemRed(255, 59, 48);
const QColor kSystemGreen(40, 205, 65);
const QColor kSystemYellow(255, 204, 0);
const QColor kSystemBlue(0, 122, 255);

using Property = Binding<qint64>;

} // namespace

// One entry per cell of a ColorRow: dot, label, slider, dot, label, field. ColorRow::resizeEvent
// reads the widths at 1, 2 and 4 by index, so the order must stay as it is there.
const std::vector<GridColumn>& ColorSettings::colorGridColumns() {
    static const std::vector<GridColumn> columns{{12},
                                                 {70, kDefaultGridSpacing, Qt::AlignLeading},
                                                 {218, 20},
                                                 {12, 10},
                                                 {40, 18, Qt::AlignLeading},
                                                 {30, 20}};
    return columns;
}

const std::vector<GridColumn>& ColorSettings::gridColumns() {
    static const std::vector<GridColumn> columns{
        {16}, {80, kDefaultGridSpacing, Qt::AlignLeading}, {262, 16}, {64, kDefaultGridSpacing, Qt::AlignTrailing}};
    return columns;
}

// The environment holds references, so the values, image settings and view model behind it must
// outlive the pane. The binding is moved into imageData_, which is why the body reads the member
// and not the parameter.
ColorSettings::ColorSettings(Binding<QByteArray> imageData, CorrectionEnvironment environment, QWidget* parent)
    : QWidget(parent),
      imageData_(std::move(imageData)),
      environment_(environment),
      originalPreview_(new PreviewView(Strings::originalImage(), namedImage(QStringLiteral("PhotoFrame")), this)),
      workingPreview_(new PreviewView(Strings::workingPreview(), namedImage(QStringLiteral("PhotoFrame")), this)),
      saveSettingsToggle_(new QCheckBox(Strings::saveSettings(), this)),
      backToDefaultButton_(new QPushButton(Strings::backToDefaultSettings(), this)) {
    ColorGradientValue& values = environment_.colorValues;
    const IntTextFieldConfig range{kLowestCorrection, kHighestCorrection};
    // A row shows the value of its binding but commits to the target its index picks, so the two
    // must name the same correction: 0 with valueCR, 1 with valueMG, 2 with valueYB. A mismatch
    // would display one value and change another.
    colorRows_ = {
        new ColorRow(colorGridColumns(), Strings::cyan(), kCyan, Strings::red(), kSystemRed, 0,
                     Property(values, &ColorGradientValue::valueCR, &ColorGradientValue::setValueCR,
                               &ColorGradientValue::valueCRChanged),
                     range, environment_, this),
        new ColorRow(colorGridColumns(), Strings::magenta(), kMagenta, Strings::green(), kSystemGreen, 1,
                     Property(values, &ColorGradientValue::valueMG, &ColorGradientValue::setValueMG,
                               &ColorGradientValue::valueMGChanged),
                     range, environment_, this),
        new ColorRow(colorGridColumns(), Strings::yellow(), kSystemYellow, Strings::blue(), kSystemBlue, 2,
                     Property(values, &ColorGradientValue::valueYB, &ColorGradientValue::setValueYB,
                               &ColorGradientValue::valueYBChanged),
                     range, environment_, this)};
    // The same pairing holds here, with the indices of CorrectionTarget::tone: 0 brightness, 1
    // contrast, 2 saturation.
    singleSliderRows_ = {
        new SingleSliderRow(gridColumns(), Strings::brightness(),
                            Property(values, &ColorGradientValue::brightnessValue,
                                      &ColorGradientValue::setBrightnessValue,
                                      &ColorGradientValue::brightnessValueChanged),
                            range, 0, environment_, this),
        new SingleSliderRow(gridColumns(), Strings::contrast(),
                            Property(values, &ColorGradientValue::contrastValue,
                                      &ColorGradientValue::setContrastValue, &ColorGradientValue::contrastValueChanged),
                            range, 1, environment_, this),
        new SingleSliderRow(gridColumns(), Strings::saturation(),
                            Property(values, &ColorGradientValue::saturationValue,
                                      &ColorGradientValue::setSaturationValue,
                                      &ColorGradientValue::saturationValueChanged),
                            range, 2, environment_, this)};

    originalPreview_->setImageData(imageData_.get());
    imageData_.onChange(this, [this] { originalPreview_->setImageData(imageData_.get()); });
    ImageSettings& imageSettings = environment_.imageSettings;
    // A connection reports later changes alone, so the picture already there is set by hand first.
    workingPreview_->setImageData(imageSettings.finalImageData());
    connect(&imageSettings, &ImageSettings::finalImageDataChanged, this,
            [this] { workingPreview_->setImageData(environment_.imageSettings.finalImageData()); });

    // The box takes the stored flag before its signal is connected, so the initial state is not
    // written back. After that, box and flag follow each other; the exchange ends because a
    // QCheckBox emits toggled only when its state really changes.
    saveSettingsToggle_->setChecked(values.saveSettings());
    connect(saveSettingsToggle_, &QCheckBox::toggled, &values, &ColorGradientValue::setSaveSettings);
    connect(&values, &ColorGradientValue::saveSettingsChanged, this,
            [this] { saveSettingsToggle_->setChecked(environment_.colorValues.saveSettings()); });
    connect(backToDefaultButton_, &QPushButton::clicked, this, &ColorSettings::resetToDefaults);
}

void ColorSettings::resetToDefaults() {
    // The focus is given up before the values change, so that an entry a field might commit on
    // losing it is overwritten by the zeros and not the other way round.
    clearKeyWindowFirstResponder();
    ColorGradientValue& values = environment_.colorValues;
    values.setValueCR(0);
    values.setValueMG(0);
    values.setValueYB(0);
    values.setSaturationValue(0);
    values.setContrastValue(0);
    values.setBrightnessValue(0);
    values.setSaveSettings(false);
    // Corrections still running from before are outdated; the rows whose
    // value changed start the newest ones as their fields follow to 0.
    environment_.showUncorrected(imageData_.get());
}

QRect ColorSettings::card() const {
    // The height grows by the amount the top is raised, so the bottom stays on the widget's edge:
    // a 500 by 600 widget gets a card at (10, -5), 480 wide and 605 high.
    return QRect(kCardMargin, -kCardRaise, width() - 2 * kCardMargin, height() + kCardRaise);
}

void ColorSettings::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card(), kCardCornerRadius, kCardCornerRadius);
}

void ColorSettings::resizeEvent(QResizeEvent*) {
    const QRect area = card();

    // Two previews between three equal spaces.
    const int previewWidth = PreviewView::kBoxSize.width();
    // Each preview keeps one grid spacing on both sides, four in all; what remains is split in
    // three. Dividing by 3.0 keeps the fraction until the final positions are cut to whole pixels.
    const double space = (area.width() - 4 * kDefaultGridSpacing - 2 * previewWidth) / 3.0;
    // Taking off the box's offset inside its view puts the picture box itself, not the view's top
    // edge, 20 below the card's top.
    const int previewTop = area.y() + kPreviewsTop - originalPreview_->boxFrame().y();
    const double firstLeft = area.x() + space + kDefaultGridSpacing;
    originalPreview_->move(static_cast<int>(firstLeft), previewTop);
    workingPreview_->move(static_cast<int>(firstLeft + previewWidth + 2 * kDefaultGridSpacing + space), previewTop);

    // y runs on through both loops. With the card's top at -5 it starts at 185, and the gap added
    // first puts the first row at 195.
    int y = area.y() + kPreviewsHeight;
    for (ColorRow* row : colorRows_) {
        y += kRowGap;
        row->setGeometry(area.x() + kColorRowLeadingPadding, y, area.width() - kColorRowLeadingPadding,
                         row->height());
        // The step is kHeight and not row->height(), which also counts the slider's overhang and
        // would spread the rows apart.
        y += ColorRow::kHeight;
    }
    for (SingleSliderRow* row : singleSliderRows_) {
        y += kRowGap;
        row->setGeometry(area.x() + kSingleRowLeadingPadding, y, area.width() - kSingleRowLeadingPadding,
                         row->height());
        y += SingleSliderRow::kHeight;
    }

    // QRect::bottom() is the last row of pixels inside, top + height - 1, hence the + 1; right()
    // below needs the same.
    const int bottom = area.bottom() + 1 - kBottomPadding;
    const QSize toggle = saveSettingsToggle_->sizeHint();
    const QSize button = backToDefaultButton_->sizeHint();
    const int rowHeight = std::max(toggle.height(), button.height());
    // Centres the box in the height of the taller control: with a row of 30 and a box of 20 its
    // top lies 25 above the bottom line, leaving 5 free above and below.
    saveSettingsToggle_->setGeometry(area.x() + kToggleLeading, bottom - (rowHeight + toggle.height()) / 2,
                                     toggle.width(), toggle.height());
    backToDefaultButton_->setGeometry(area.right() + 1 - kButtonTrailing - button.width(),
                                      bottom - (rowHeight + button.height()) / 2, button.width(), button.height());
}

} // namespace peliko
