#pragma once

#include "core/MessageGroup.h"

#include <QObject>

#include <map>

class QWidget;

namespace peliko {

class CustomAlertView;
class NotificationHandler;
class Sheet;

// The four alert sheets of a window, one per group: each is up while its
// group's flag is raised and shows the group's alert.
class AlertSheets final : public QObject {
    Q_OBJECT

public:
    AlertSheets(NotificationHandler& handler, QWidget& window);

    // The group's sheet, made at its first presentation.
    Sheet* sheet(MessageGroup group) const;
    CustomAlertView* alert(MessageGroup group) const;

private:
    void follow(MessageGroup group);

    NotificationHandler& handler_;
    QWidget& window_;
    std::map<MessageGroup, Sheet*> sheets_;
    std::map<MessageGroup, CustomAlertView*> alerts_;
};

} // namespace peliko
