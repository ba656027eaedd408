#pragma once

#include <QString>

#include <cstdint>

namespace peliko {

// The usage events the print bar and the printer-event handlers send. Callers
// ask for an event only while the user agrees (hasConsent()).
class UsageAnalytics {
public:
    virtual ~UsageAnalytics() = default;

    // The consent the events follow: DatasForPostHog's, as the last Apply or Print saved it.
    static bool hasConsent();

    virtual void postPrintSuccessEvent(std::int64_t numberOfCopied, const QString& deviceID) = 0;
    virtual void postPrintFailureEvent(const QString& errorCode, const QString& deviceID) = 0;
    virtual void postConnectSuccessEvent(std::int64_t totalAttemptCount, std::int64_t totalSuccessCount,
                                         const QString& deviceID, const QString& fwRevision) = 0;
    virtual void postConnectFailureEvent(const QString& errorCode) = 0;
};

// The events through the shared analytics client, ServerEvents::App().
class ServerEventsAnalytics final : public UsageAnalytics {
public:
    void postPrintSuccessEvent(std::int64_t numberOfCopied, const QString& deviceID) override;
    void postPrintFailureEvent(const QString& errorCode, const QString& deviceID) override;
    void postConnectSuccessEvent(std::int64_t totalAttemptCount, std::int64_t totalSuccessCount,
                                 const QString& deviceID, const QString& fwRevision) override;
    void postConnectFailureEvent(const QString& errorCode) override;
};

} // namespace peliko
