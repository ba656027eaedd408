/*
 * Builds the one or two buttons of an alert and ties clicks and keys to the message's actions. A
 * single button answers its keys directly; a pair goes through highlightIndex_, which the
 * highlight keys flip and the press keys read to choose the action. An action may tear down the
 * alert, so the handlers run copies of the functions and touch no member afterwards.
 */
#include "CustomButtonView.h"

#include "core/Strings.h"
#include "window/Views/KeyPress.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPushButton>

namespace peliko {

namespace {

const std::vector<std::uint16_t> kPressKeys{KeyCode::returnKey, KeyCode::keypadEnter};
const std::vector<std::uint16_t> kHighlightKeys{KeyCode::tab, KeyCode::leftArrow, KeyCode::rightArrow,
                                                KeyCode::downArrow, KeyCode::upArrow};

void setShadow(QPushButton& button, bool highlighted) {
    auto* shadow = new QGraphicsDropShadowEffect(&button);
    shadow->setBlurRadius(5);
    shadow->setOffset(0, 0);
    shadow->setColor(highlighted ? QColor(Qt::gray) : QColor(Qt::transparent));
    // The button owns its effect and deletes the former one here, so repeated calls do not pile up
    // shadows.
    button.setGraphicsEffect(shadow);
}

} // namespace

CustomButtonView::CustomButtonView(AlertButtonType buttonType, std::function<void()> okAction,
                                   std::function<void()> cancelAction, QWidget* parent)
    : QWidget(parent), okAction_(std::move(okAction)), cancelAction_(std::move(cancelAction)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    // The actions are taken by value: an action may end this view.
    switch (buttonType) {
    case AlertButtonType::ok:
        okButton_ = addButton(Strings::ok());
        connect(okButton_, &QPushButton::clicked, this, [action = okAction_] { action(); });
        onKeyPress(*okButton_, kPressKeys, [action = okAction_] { action(); });
        break;
    case AlertButtonType::cancel:
        cancelButton_ = addButton(Strings::cancel());
        connect(cancelButton_, &QPushButton::clicked, this, [action = cancelAction_] { action(); });
        onKeyPress(*cancelButton_, kPressKeys, [action = cancelAction_] { action(); });
        break;
    case AlertButtonType::okCancel:
        okButton_ = addButton(Strings::ok());
        cancelButton_ = addButton(Strings::cancel());
        connect(okButton_, &QPushButton::clicked, this, [this, action = okAction_] {
            // The view's own state is changed before the action, which may end the view.
            toggleHighlight();
            action();
        });
        connect(cancelButton_, &QPushButton::clicked, this, [this, action = cancelAction_] {
            toggleHighlight();
            action();
        });
        // Tied to the view rather than to a button, as the button meant depends on the highlight
        // at the time of the press.
        onKeyPress(*this, kHighlightKeys, [this] { toggleHighlight(); });
        onKeyPress(*this, kPressKeys, [this] {
            const std::function<void()> action = highlightIndex_ != 0 ? cancelAction_ : okAction_;
            action();
        });
        // Both buttons must exist by now, since showHighlight() dereferences the two pointers.
        showHighlight();
        break;
    }
    row->addStretch();
}

QPushButton* CustomButtonView::addButton(const QString& title) {
    auto* button = new QPushButton(title, this);
    // Keys reach the buttons only through the key monitors.
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);
    layout()->addWidget(button);
    return button;
}

void CustomButtonView::toggleHighlight() {
    // With two buttons every highlight key means the same step: from 0 to 1, or from 1 back to 0.
    highlightIndex_ = highlightIndex_ == 0 ? 1 : 0;
    showHighlight();
}

void CustomButtonView::showHighlight() {
    setShadow(*okButton_, highlightIndex_ == 0);
    setShadow(*cancelButton_, highlightIndex_ != 0);
}

} // namespace peliko
