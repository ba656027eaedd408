/*
 * Brings a window's alert sheets in line with the flags of the notification handler. Each change
 * signal leads to follow(), which reads the flag afresh and dismisses or presents the sheet of
 * that group. A sheet and its alert view are built once, kept in the two maps and presented again
 * on later alerts.
 */
#include "AlertSheets.h"

#include "window/Alerts/CustomAlertView.h"
#include "window/Alerts/NotificationHandler.h"
#include "window/Views/Sheet.h"

#include <QVBoxLayout>

namespace peliko {

AlertSheets::AlertSheets(NotificationHandler& handler, QWidget& window)
    : QObject(&window), handler_(handler), window_(window) {
    const std::map<MessageGroup, void (NotificationHandler::*)()> changes{
        {MessageGroup::abnormal, &NotificationHandler::showAbnormalErrorChanged},
        {MessageGroup::bleErrorCode, &NotificationHandler::showBLEErrorChanged},
        {MessageGroup::uiErrorCode, &NotificationHandler::showUIErrorChanged},
        {MessageGroup::information, &NotificationHandler::showInformationChanged},
    };
    for (const auto& [group, changed] : changes) {
        connect(&handler_, changed, this, [this, group = group] { follow(group); });
        // A flag raised before this object existed sends no further signal, so each group is
        // followed once here.
        follow(group);
    }
}

Sheet* AlertSheets::sheet(MessageGroup group) const {
    const auto found = sheets_.find(group);
    return found == sheets_.end() ? nullptr : found->second;
}

CustomAlertView* AlertSheets::alert(MessageGroup group) const {
    const auto found = alerts_.find(group);
    return found == alerts_.end() ? nullptr : found->second;
}

void AlertSheets::follow(MessageGroup group) {
    Sheet* groupSheet = sheet(group);
    if (!handler_.isShowing(group)) {
        if (groupSheet) {
            groupSheet->dismiss();
        }
        return;
    }
    if (!groupSheet) {
        groupSheet = new Sheet(&window_);
        auto* layout = new QVBoxLayout(groupSheet);
        layout->setContentsMargins(0, 0, 0, 0);
        // The sheet takes its content's size hint, so it grows or shrinks when the alert view
        // rebuilds.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        auto* alertView = new CustomAlertView(handler_.messageManager(), group, groupSheet);
        layout->addWidget(alertView);
        // Never drawn on the frameless sheet; it names the alert to the window system.
        groupSheet->setWindowTitle(alertView->text());
        // The handler raises the flag before it stores the message, so the view can still be empty
        // here and the title arrives through this signal.
        connect(alertView, &CustomAlertView::contentChanged, groupSheet,
                [groupSheet, alertView] { groupSheet->setWindowTitle(alertView->text()); });
        sheets_.emplace(group, groupSheet);
        alerts_.emplace(group, alertView);
    }
    if (!groupSheet->isVisible()) {
        groupSheet->present();
    }
}

} // namespace peliko
