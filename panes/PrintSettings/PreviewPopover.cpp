/*
 * Shows the framed print preview in a white pop-up window placed by its anchor button. The OK
 * button only emits okClicked and hides nothing itself, so the owner must answer by hiding the
 * pop-over. Whichever way it goes down, hideEvent emits closed, which makes that signal the one to
 * keep outside state in step with.
 */
#include "PreviewPopover.h"

#include "core/Strings.h"
#include "window/Views/PlainLabel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace peliko {

namespace {

constexpr QPoint kCaptionPosition{12, 2};
constexpr QPoint kOkPosition{130, 203};
constexpr int kAnchorGap = 4;

} // namespace

// Qt::Popup makes this a window of its own that closes on a click outside, while the anchor stays
// its parent and deletes it.
PreviewPopover::PreviewPopover(const QImage& frame, QWidget* anchor)
    : QWidget(anchor, Qt::Popup),
      anchor_(anchor),
      picture_(frame, kPictureFrame),
      okButton_(new QPushButton(Strings::ok(), this)) {
    setFixedSize(kSize);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    QLabel* caption = plainLabel(Strings::printPreviewtext(), this);
    caption->move(kCaptionPosition);
    caption->adjustSize();

    QPalette black = okButton_->palette();
    // The background is fixed to white, so the button's text is fixed too and does not turn light
    // with a dark theme.
    black.setColor(QPalette::ButtonText, Qt::black);
    okButton_->setPalette(black);
    okButton_->adjustSize();
    okButton_->move(kOkPosition);
    connect(okButton_, &QPushButton::clicked, this, &PreviewPopover::okClicked);
}

void PreviewPopover::setPicture(const QImage& picture) {
    picture_.setPicture(picture);
    update();
}

void PreviewPopover::present() {
    const QPoint anchorTop = anchor_->mapToGlobal(QPoint(anchor_->width() / 2, 0));
    // Centred on the anchor and 4 points above it. With the anchor's top at 200 on a screen
    // starting at 0, the top would be 200 - 4 - 232 = -36, so the pop-over goes below the button
    // instead.
    QPoint topLeft(anchorTop.x() - width() / 2, anchorTop.y() - kAnchorGap - height());
    const QScreen* screen = anchor_->screen();
    if (screen && topLeft.y() < screen->availableGeometry().top()) {
        topLeft.setY(anchor_->mapToGlobal(QPoint(0, anchor_->height())).y() + kAnchorGap);
    }
    move(topLeft);
    show();
}

void PreviewPopover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The picture's frame is centred in the pop-over, 2 points lower.
    const QPointF frameTopLeft((width() - kPictureFrame.width()) / 2.0,
                               (height() - kPictureFrame.height() - kPictureTop) / 2.0 + kPictureTop);
    // The frame's corner is at x (300 - 293) / 2 = 3.5 and y (232 - 190 - 2) / 2 + 2 = 22, which
    // puts the picture's point at 150.5, 103.5.
    picture_.paint(painter, frameTopLeft + kImageCoordinates, rect());
}

void PreviewPopover::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    emit closed();
}

} // namespace peliko
