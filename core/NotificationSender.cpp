/*
 * Delivers error posts to observers one at a time, through a sender whose two public overloads
 * differ only in the kind of code they wrap.
 */
#include "NotificationSender.h"

#include "core/Console.h"

namespace peliko {

NotificationSender& NotificationSender::shared() {
    static NotificationSender instance;
    return instance;
}

void NotificationSender::postValueNotification(MessageGroup group, std::int64_t errorType,
                                               supplementaryErrorrResult error) {
    post({group, errorType, error});
}

void NotificationSender::postValueNotification(MessageGroup group, std::int64_t errorType, PelikoResult error) {
    post({group, errorType, error});
}

void NotificationSender::post(const ErrorNotification& notification) {
    // The flag stays set while the emit below runs, so a post made by a directly connected
    // observer ends here and is dropped, not queued.
    if (hasPermission_) {
        printLine("Error: Another user is currently posting notifications. Please wait.");
        return;
    }
    hasPermission_ = true;
    emit errorNotification(notification);
    hasPermission_ = false;
}

} // namespace peliko
