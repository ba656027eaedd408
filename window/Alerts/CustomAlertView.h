#pragma once

#include "core/MessageGroup.h"

#include <QWidget>

class QLabel;

namespace peliko {

class CustomButtonView;
class MessageManager;

// The alert of one group: its message's text over its buttons, or nothing
// while the group holds no message. It follows the message manager, so a
// message stored later shows at once.
class CustomAlertView final : public QWidget {
    Q_OBJECT

public:
    CustomAlertView(MessageManager& messageManager, MessageGroup group, QWidget* parent = nullptr);

    MessageGroup group() const { return group_; }
    // The text shown; empty without a message.
    QString text() const;
    CustomButtonView* buttons() const { return buttons_; }

signals:
    // The message shown changed, or went.
    void contentChanged();

private:
    void rebuild();

    MessageManager& messageManager_;
    MessageGroup group_;
    QLabel* text_ = nullptr;
    CustomButtonView* buttons_ = nullptr;
    QString shownContent_;
    bool hasMessage_ = false;
};

} // namespace peliko
