/*
 * Shows one group's message as a label above its buttons. messagesChanged carries no group, so
 * every change to the manager runs rebuild(), which returns early unless this group's message has
 * come, gone or changed its text. Otherwise both child views are replaced, and contentChanged goes
 * out last, when text() already gives the new state.
 */
#include "CustomAlertView.h"

#include "core/Strings.h"
#include "window/Alerts/CustomButtonView.h"
#include "window/Alerts/MessageManager.h"

#include <QLabel>
#include <QVBoxLayout>

namespace peliko {

namespace {

constexpr int kMaximumWidth = 400;

// The size goes by the exact text: the unknown-error string asks for 250 by 60 under bleErrorCode,
// but 350 by 100 in other groups.
QSize minimumSizeOf(MessageGroup group, const QString& content) {
    if (group == MessageGroup::bleErrorCode && content == Strings::unknownError()) {
        return {250, 60};
    }
    if (group == MessageGroup::uiErrorCode && content == Strings::filmEnoughOkCancelAlert()) {
        return {350, 140};
    }
    return {350, 100};
}

} // namespace

CustomAlertView::CustomAlertView(MessageManager& messageManager, MessageGroup group, QWidget* parent)
    : QWidget(parent), messageManager_(messageManager), group_(group) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setAlignment(Qt::AlignCenter);
    setMaximumWidth(kMaximumWidth);
    connect(&messageManager_, &MessageManager::messagesChanged, this, &CustomAlertView::rebuild);
    rebuild();
}

QString CustomAlertView::text() const { return text_ ? text_->text() : QString(); }

// Made anew only when the message itself changes, so the highlight of a pair
// of buttons survives changes to other groups.
void CustomAlertView::rebuild() {
    const std::optional<CustomMessage> message = messageManager_.getMessage(group_);
    // Comparing the text is enough because the manager never overwrites a message: a successor can
    // be stored only after a clear, whose own signal empties this view first.
    if (message.has_value() == hasMessage_ && (!message || message->content == shownContent_)) {
        return;
    }
    // The old views may be running the action that changed the message: they go once it has returned.
    for (QWidget* old : {static_cast<QWidget*>(text_), static_cast<QWidget*>(buttons_)}) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    // Reset at once, so that text() and buttons() do not hand out views awaiting deletion.
    text_ = nullptr;
    buttons_ = nullptr;
    hasMessage_ = message.has_value();
    shownContent_ = message ? message->content : QString();
    if (!message) {
        setMinimumSize(0, 0);
        emit contentChanged();
        return;
    }
    text_ = new QLabel(message->content, this);
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    buttons_ = new CustomButtonView(message->buttonType, message->okAction, message->cancelAction, this);
    layout()->addWidget(text_);
    layout()->addWidget(buttons_);
    text_->show();
    buttons_->show();
    setMinimumSize(minimumSizeOf(group_, message->content));
    emit contentChanged();
}

} // namespace peliko
