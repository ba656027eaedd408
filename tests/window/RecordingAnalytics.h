/*
 * Turns each analytics call into one space-separated line and appends it to a public vector, so a
 * test can compare the calls, their values and their order with plain strings.
 */
#pragma once

#include "window/Service/UsageAnalytics.h"

#include <QString>

#include <vector>

namespace peliko::test {

// Keeps every analytics event asked for, one line each:
// "print_failure B2 QZ731-70420815", "print_success 2 QZ731-70420815",
// "connect_success 0 5 QZ731-70420815 0104", "connect_failure DE002".
class RecordingAnalytics final : public UsageAnalytics {
public:
    void postPrintSuccessEvent(std::int64_t numberOfCopied, const QString& deviceID) override {
        // The count needs an arg() call of its own, as the overload with several arguments takes
        // strings only.
        events.push_back(QStringLiteral("print_success %1 %2").arg(numberOfCopied).arg(deviceID));
    }
    void postPrintFailureEvent(const QString& errorCode, const QString& deviceID) override {
        events.push_back(QStringLiteral("print_failure %1 %2").arg(errorCode, deviceID));
    }
    void postConnectSuccessEvent(std::int64_t totalAttemptCount, std::int64_t totalSuccessCount,
                                 const QString& deviceID, const QString& fwRevision) override {
        // The counts fill %1 and %2. The two strings then go into %3 and %4 in a single pass, so a
        // "%4" inside the device ID would stay as it is.
        events.push_back(QStringLiteral("connect_success %1 %2 %3 %4")
                             .arg(totalAttemptCount)
                             .arg(totalSuccessCount)
                             .arg(deviceID, fwRevision));
    }
    void postConnectFailureEvent(const QString& errorCode) override {
        events.push_back(QStringLiteral("connect_failure %1").arg(errorCode));
    }

    std::vector<QString> events;
};

} // namespace peliko::test
