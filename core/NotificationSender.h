#pragma once

#include "core/ErrorCodes.h"
#include "core/MessageGroup.h"

#include <QObject>

#include <cstdint>
#include <variant>

namespace peliko {

// The error bus notification "errorNotification": exactly these three entries.
struct ErrorNotification {
    // "error" holds a connection code.
    static constexpr std::int64_t kConnectionCode = 32;
    // "error" holds the printer's result.
    static constexpr std::int64_t kDeviceResult = 16;

    MessageGroup group;
    std::int64_t errorType;
    std::variant<supplementaryErrorrResult, PelikoResult> error;

    bool operator==(const ErrorNotification&) const = default;
};

// The one way errors reach the user: a producer posts a group and a code, the
// alert layer observes errorNotification and raises the alert. A post returns
// after every observer has run, so observers connect directly on the main
// thread. A post made by an observer while it handles one is dropped.
class NotificationSender final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    static NotificationSender& shared();

    // errorType is passed on as given; producers pass 32 with a connection
    // code and 16 with a device result.
    void postValueNotification(MessageGroup group, std::int64_t errorType, supplementaryErrorrResult error);
    void postValueNotification(MessageGroup group, std::int64_t errorType, PelikoResult error);

    // Set only while a post is being delivered.
    bool hasPermission() const { return hasPermission_; }

signals:
    void errorNotification(const peliko::ErrorNotification& notification);

private:
    void post(const ErrorNotification& notification);

    bool hasPermission_ = false;
};

} // namespace peliko
