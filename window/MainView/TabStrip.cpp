/*
 * Builds a row of checkable segments inside a narrower clipping widget and scrolls it by moving
 * the row. The scroll methods change the offset and the two arrow flags, then placePicker moves
 * the row and updateArrows combines the flags with the language rule. Clicks on a segment leave as
 * tabChosen, while a selection set by code does not.
 */
#include "TabStrip.h"

#include "window/Views/WindowStyle.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLocale>
#include <QPropertyAnimation>
#include <QToolButton>

namespace peliko {

namespace {

constexpr int kPickerPlaceWidth = 420;
constexpr int kArrowWidth = 14;
constexpr int kStripHeight = 30;
constexpr int kTitlePixelSize = 14;

QToolButton* arrowButton(const QString& label, QWidget* parent) {
    auto* arrow = new QToolButton(parent);
    arrow->setText(label);
    arrow->setAutoRaise(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    // With the strip's 30 pixels this gives 24, the height the segments have between their margins
    // of 3 above and below.
    arrow->setFixedSize(kArrowWidth, kStripHeight - 6);
    return arrow;
}

} // namespace

TabStrip::TabStrip(const QStringList& tabStrings, QWidget* parent)
    : QWidget(parent),
      tabStrings_(tabStrings),
      viewport_(new QWidget(this)),
      picker_(new QWidget(viewport_)),
      segments_(new QButtonGroup(this)),
      leftArrow_(arrowButton(QStringLiteral("<"), this)),
      rightArrow_(arrowButton(QStringLiteral(">"), this)) {
    setFixedHeight(kStripHeight);
    // The picker is a child of this widget and is clipped to it, so moving the picker brings other
    // titles into view. The widget has no layout, which would otherwise put the picker back.
    viewport_->setFixedSize(kPickerPlaceWidth, kStripHeight);

    auto* segmentRow = new QHBoxLayout(picker_);
    segmentRow->setContentsMargins(0, 3, 0, 3);
    segmentRow->setSpacing(0);
    for (int tab = 0; tab < tabStrings_.size(); ++tab) {
        auto* segment = new QToolButton(picker_);
        // A title is text, never a mnemonic.
        segment->setText(QString(tabStrings_[tab]).replace(QLatin1Char('&'), QStringLiteral("&&")));
        segment->setFont(systemFont(kTitlePixelSize));
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::NoFocus);
        segment->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The button id is the tab's index, so tabChosen, selection and segment all speak of
        // positions in tabStrings_.
        segments_->addButton(segment, tab);
        segmentRow->addWidget(segment);
    }
    segments_->setExclusive(true);
    // No layout sizes the picker from outside, so it has to take the full width of its segments
    // itself.
    picker_->adjustSize();
    picker_->setFixedHeight(kStripHeight);
    connect(segments_, &QButtonGroup::idClicked, this, &TabStrip::tabChosen);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 4, 0);
    row->setSpacing(0);
    row->addWidget(leftArrow_);
    row->addWidget(viewport_);
    row->addStretch();
    row->addWidget(rightArrow_);
    connect(leftArrow_, &QToolButton::clicked, this, &TabStrip::scrollLeft);
    connect(rightArrow_, &QToolButton::clicked, this, &TabStrip::scrollRight);

    setSelection(0);
    placePicker();
    updateArrows();
}

void TabStrip::setSelection(int tab) {
    if (QAbstractButton* segment = segments_->button(tab)) {
        // Checking a button by code does not emit idClicked, so tabChosen is not sent and a
        // listener that sets the selection causes no loop. An unknown index changes nothing.
        segment->setChecked(true);
    }
}

// Gives -1 while no segment is checked, as with an empty list of titles.
int TabStrip::selection() const { return segments_->checkedId(); }

QToolButton* TabStrip::segment(int tab) const { return qobject_cast<QToolButton*>(segments_->button(tab)); }

void TabStrip::setPreferredLanguagesArray(const QStringList& languages) {
    preferredLanguagesArray_ = languages;
    updateArrows();
}

bool TabStrip::isDisableButton(const QStringList& preferredLanguages) {
    // The order of the list decides: "de", "ja-JP", "en-US" gives true, because the Japanese entry
    // comes before the English one.
    for (const QString& language : preferredLanguages) {
        if (language.startsWith(QLatin1String("en"))) {
            return false;
        }
        if (language.startsWith(QLatin1String("ja"))) {
            return true;
        }
    }
    return false;
}

void TabStrip::scrollLeft() {
    if (offset_ < 0) {
        // Returns to the start in one go, whatever the offset was.
        offset_ = kStartOffset;
        isDisableLeftArrow_ = true;
        isDisableRightArrow_ = false;
        placePicker();
        updateArrows();
    }
}

void TabStrip::scrollRight() {
    // With 5 titles the limit is -(5 - 1) * 30 = -120. The first step goes from 1 to -134, which
    // is past the limit, so a second call does nothing.
    const double limit = -(tabStrings_.size() - kVisibleItemsCount) * kItemWidth;
    if (offset_ > limit) {
        offset_ -= kScrollStep;
        isDisableRightArrow_ = true;
        isDisableLeftArrow_ = false;
        placePicker();
        updateArrows();
    }
}

void TabStrip::showEvent(QShowEvent* event) {
    // The system's languages are read at the first show only. They replace a list set before it,
    // while a list set afterwards survives later shows.
    if (!languagesCopied_) {
        languagesCopied_ = true;
        setPreferredLanguagesArray(QLocale::system().uiLanguages());
    }
    QWidget::showEvent(event);
}

void TabStrip::placePicker() {
    const QPoint target(static_cast<int>(offset_), 0);
    // Before the strip is visible the picker jumps to its place, so the window does not open with
    // a slide.
    if (!isVisible()) {
        picker_->move(target);
        return;
    }
    // No start value is set, so the slide begins wherever the picker is now, even in the middle of
    // an earlier slide. The animation deletes itself when it stops.
    auto* slide = new QPropertyAnimation(picker_, "pos", picker_);
    slide->setEndValue(target);
    slide->setDuration(250);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TabStrip::updateArrows() {
    // The language rule outranks the scroll flags but leaves them unchanged, so they apply again
    // once another language list is set.
    const bool disabled = isDisableButton(preferredLanguagesArray_);
    leftArrow_->setEnabled(!disabled && !isDisableLeftArrow_);
    rightArrow_->setEnabled(!disabled && !isDisableRightArrow_);
}

} // namespace peliko
