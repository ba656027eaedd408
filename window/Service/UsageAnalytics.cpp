/*
 * Reads the stored consent and passes usage events, unchanged, to the shared analytics client.
 */
#include "UsageAnalytics.h"

#include "core/PostHog/DatasForPostHog.h"
#include "core/PostHog/ServerEvents.h"

namespace peliko {

// Any stored choice other than Agree counts as no consent. The choice is read anew at each call.
// The posting methods below do not ask for it: the caller has to check first, or the event goes to
// the client regardless.
bool UsageAnalytics::hasConsent() {
    return DatasForPostHog::shared().selectedLogCollection == rawValue(AgreeLogCollection::Agree);
}

void ServerEventsAnalytics::postPrintSuccessEvent(std::int64_t numberOfCopied, const QString& deviceID) {
    ServerEvents::App().postPrintSuccessEvent(numberOfCopied, deviceID);
}

void ServerEventsAnalytics::postPrintFailureEvent(const QString& errorCode, const QString& deviceID) {
    ServerEvents::App().postPrintFailureEvent(errorCode, deviceID);
}

void ServerEventsAnalytics::postConnectSuccessEvent(std::int64_t totalAttemptCount, std::int64_t totalSuccessCount,
                                                    const QString& deviceID, const QString& fwRevision) {
    ServerEvents::App().postConnectSuccessEvent(totalAttemptCount, totalSuccessCount, deviceID, fwRevision);
}

void ServerEventsAnalytics::postConnectFailureEvent(const QString& errorCode) {
    ServerEvents::App().postConnectFailureEvent(errorCode);
}

} // namespace peliko
