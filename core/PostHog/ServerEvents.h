#pragma once

#include "core/PostHog/AnalyticsSettings.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>

class QNetworkReply;

namespace peliko {

class CONFIG;
struct DatasForPostHog;

// The usage analytics client: each event is one JSON object posted to the
// capture service, fire and forget. Nothing is queued, retried or stored; the
// outcome reaches only the console and responseData. Callers ask for an event
// only while the user agrees (DatasForPostHog::selectedLogCollection is 0).
// Main thread only.
class ServerEvents final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString responseData READ responseData NOTIFY responseDataChanged)

public:
    struct Context {
        const CONFIG& config;
        DatasForPostHog& datas;
        AnalyticsSettings settings;
        // The local time, carrying the user's offset from UTC.
        std::function<QDateTime()> now;
    };

    // The shared client, made at the first event.
    static ServerEvents& App();

    explicit ServerEvents(Context context, QObject* parent = nullptr);

    void postPrintSuccessEvent(std::int64_t numberOfCopied, const QString& deviceID);
    void postPrintFailureEvent(const QString& errorCode, const QString& deviceID);
    void postConnectSuccessEvent(std::int64_t totalAttemptCount, std::int64_t totalSuccessCount,
                                 const QString& deviceID, const QString& fwRevision);
    void postConnectFailureEvent(const QString& errorCode);

    // Posts one event with these properties and returns at once.
    void sendData(const QString& eventName, const nlohmann::ordered_json& dataProperties);

    // The running system's version as "major.minor.patch".
    static QString currentOSVersion();
    // A version text's leading numbers as "major.minor.patch", 0 for a missing part:
    // "6.1.0-18-amd64" gives "6.1.0", "5.15" gives "5.15.0".
    static QString majorMinorPatch(const QString& version);

    // The time now in UTC as yyyy-MM-ddTHH:mm:ss, Gregorian with ASCII digits.
    QString currentUTCTimeFormatted() const;
    // The user's offset from UTC now as "05:30", "00:00" or, west of
    // Greenwich, with its sign: "-05:00", "-00:30".
    QString getTimeRegion() const;

    // The last reply text or error text.
    const QString& responseData() const { return responseData_; }

signals:
    void responseDataChanged();

private:
    nlohmann::ordered_json commonProperties() const;
    void handleReply(QNetworkReply* reply);
    void report(const QString& line, const QString& responseData);

    Context context_;
    QNetworkAccessManager network_;
    QString responseData_;
};

} // namespace peliko
