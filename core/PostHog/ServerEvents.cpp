/*
 * Builds usage events as JSON and posts them to the capture service. The post methods start from
 * commonProperties, add their own fields and hand the result to sendData, which picks the project
 * key, wraps the properties and starts the request. The reply comes back through the event loop to
 * handleReply, and report prints the outcome and keeps it in responseData_. When sendData gives up
 * before posting, responseData_ stays as it was.
 */
#include "ServerEvents.h"

#include "core/ConfigDatas/Config.h"
#include "core/Console.h"
#include "core/PostHog/DatasForPostHog.h"

#include <QCoreApplication>
#include <QLocale>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QSysInfo>
#include <QUuid>

#include <cstdlib>

namespace peliko {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kRequestTimeoutMilliseconds = 60'000;

std::string utf8(const QString& text) { return text.toStdString(); }

std::string regionName(Region region) {
    switch (region) {
    case Region::Europe: return "europe";
    case Region::US: return "us";
    case Region::Chinese: return "china";
    case Region::other: return "other";
    }
    // Reached by a value that no case names, for which the function would otherwise end without a
    // return.
    return "other";
}

QString operatingSystemName() {
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty()) {
        name[0] = name[0].toUpper();
    }
    return name;
}

// A reply whose transfer failed, as opposed to one the server answered with
// a status (Qt reports an HTTP error status as an error as well).
bool transferFailed(const QNetworkReply& reply) {
    const QNetworkReply::NetworkError error = reply.error();
    const bool answered = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // Qt numbers its network-layer errors below ProxyConnectionRefusedError and the content and
    // server errors above it. A connection lost after the status line therefore still counts as
    // failed, while a 404 does not and is left to the status check in handleReply.
    return error != QNetworkReply::NoError && (!answered || error < QNetworkReply::ProxyConnectionRefusedError);
}

std::optional<QString> strictUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Converting to QString is what runs the decoding, so hasError() must be asked after this
    // line. As the decoder is stateless, a sequence cut off at the end of the bytes is an error
    // too.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

ServerEvents& ServerEvents::App() {
    // Parented to the application object, which deletes it, so the first call needs a running
    // QCoreApplication and no call may follow its destruction. The settings are read once here;
    // changed defaults count from the next start.
    static ServerEvents* shared =
        new ServerEvents({CONFIG::App(), DatasForPostHog::shared(), AnalyticsSettings::fromUserDefaults(),
                          [] { return QDateTime::currentDateTime(); }},
                         QCoreApplication::instance());
    return *shared;
}

ServerEvents::ServerEvents(Context context, QObject* parent) : QObject(parent), context_(std::move(context)) {}

Json ServerEvents::commonProperties() const {
    // A braced list becomes a JSON object when its elements are all pairs starting with a string.
    // That is why "$set" needs double braces: with single ones it would be an array of two
    // strings.
    return {
        {"$app_name", "peliko Strand VEXA 2 printer driver"},
        {"$app_version", utf8(context_.config.driverVersion())},
        {"$locale", utf8(QLocale().name())},
        {"$os_name", utf8(operatingSystemName())},
        {"$os_version", utf8(currentOSVersion())},
        {"$sent_at", utf8(currentUTCTimeFormatted() + QLatin1Char('Z'))},
        {"$set", {{"region", regionName(context_.datas.region)}}},
    };
}

void ServerEvents::postPrintSuccessEvent(std::int64_t numberOfCopied, const QString& deviceID) {
    const DatasForPostHog& datas = context_.datas;
    const QString timeRegion = getTimeRegion();
    // West of Greenwich the offset brings its own sign.
    const QString printedAt =
        currentUTCTimeFormatted() + (timeRegion.startsWith(QLatin1Char('-')) ? QString() : QStringLiteral("+")) +
        timeRegion;
    Json properties = commonProperties();
    properties["device_id"] = utf8(deviceID);
    properties["copies"] = numberOfCopied;
    properties["size"] = "vexa";
    // Every quality other than Natural is reported as rich, including one added to the enumeration
    // later.
    properties["print_mode"] = datas.imageQuality == ImageQuality::Natural ? "natural" : "rich";
    properties["printed_at"] = utf8(printedAt);
    properties["image_correction_brt"] = datas.brightnessValue;
    properties["image_correction_con"] = datas.contrastValue;
    properties["image_correction_sat"] = datas.saturationValue;
    properties["image_correction_cyan"] = datas.valueCR;
    properties["image_correction_magenta"] = datas.valueMG;
    properties["image_correction_yellow"] = datas.valueYB;
    sendData(QStringLiteral("print_success"), properties);
}

void ServerEvents::postPrintFailureEvent(const QString& errorCode, const QString& deviceID) {
    Json properties = commonProperties();
    properties["device_id"] = utf8(deviceID);
    properties["error_code"] = utf8(errorCode);
    sendData(QStringLiteral("print_failure"), properties);
}

void ServerEvents::postConnectSuccessEvent(std::int64_t totalAttemptCount, std::int64_t totalSuccessCount,
                                           const QString& deviceID, const QString& fwRevision) {
    Json properties = commonProperties();
    properties["device_id"] = utf8(deviceID);
    properties["fw_version"] = utf8(fwRevision);
    properties["total_print_attempt_count"] = totalAttemptCount;
    properties["total_print_success_count"] = totalSuccessCount;
    sendData(QStringLiteral("connect_success"), properties);
}

void ServerEvents::postConnectFailureEvent(const QString& errorCode) {
    Json properties = commonProperties();
    properties["error_code"] = utf8(errorCode);
    sendData(QStringLiteral("connect_failure"), properties);
}

void ServerEvents::sendData(const QString& eventName, const Json& dataProperties) {
    const CONFIG& config = context_.config;
    const QString& projectKey = config.isProductLine() ? context_.settings.productLineProjectKey
                                                       : context_.settings.developmentProjectKey;
    // Tested before the address, so that an unconfigured deployment stays quiet instead of
    // printing "Invalid URL" for each event. Only the selected key counts: with just the
    // development key set, nothing is sent while isProductLine() holds.
    if (context_.settings.endpoint.isEmpty() || projectKey.isEmpty()) {
        return;
    }
    const auto address = AnalyticsSettings::captureAddress(context_.settings.endpoint);
    if (!address) {
        printLine("Invalid URL");
        return;
    }
    // The uuid is drawn anew for each call, so two events with equal properties still differ.
    const Json body = {
        {"api_key", utf8(projectKey)},
        {"event", utf8(eventName)},
        {"distinct_id", utf8(config.distinct_id())},
        {"uuid", utf8(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())},
        {"properties", dataProperties},
    };
    std::string encoded;
    // dump() throws on a string that is not valid UTF-8; caught here, the event is dropped and the
    // caller carries on.
    try {
        encoded = body.dump();
    } catch (const nlohmann::json::exception& error) {
        printLine(std::string("Error serializeing data: ") + error.what());
        return;
    }

    QNetworkRequest request(*address);
    // A transfer that stalls this long is aborted by Qt and finishes with an error, so it too
    // reaches handleReply and is freed there.
    request.setTransferTimeout(kRequestTimeoutMilliseconds);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network_.post(request, QByteArray::fromStdString(encoded));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { handleReply(reply); });
}

void ServerEvents::handleReply(QNetworkReply* reply) {
    // Scheduled first so that each return below frees the reply. Deletion waits for the event
    // loop, because the reply is still emitting finished() and is read further down.
    reply->deleteLater();
    if (transferFailed(*reply)) {
        const QString text = QStringLiteral("Error: ") + reply->errorString();
        report(text, text);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        report(QStringLiteral("Server error"), QStringLiteral("Server error"));
        return;
    }
    // A body that is not valid UTF-8 is neither printed nor stored.
    if (const auto text = strictUtf8(reply->readAll())) {
        report(QStringLiteral("Response data: ") + *text, *text);
    }
}

void ServerEvents::report(const QString& line, const QString& responseData) {
    printLine(utf8(line));
    // A repeated outcome is printed again but not signalled. The member is set before the signal,
    // so a slot reading responseData sees the new text.
    if (responseData_ != responseData) {
        responseData_ = responseData;
        emit responseDataChanged();
    }
}

QString ServerEvents::currentOSVersion() { return majorMinorPatch(QSysInfo::kernelVersion()); }

QString ServerEvents::majorMinorPatch(const QString& version) {
    static const QRegularExpression leadingNumbers(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = leadingNumbers.match(version);
    QStringList parts;
    // A group that did not match is captured as an empty string, which converts to 0, so a text
    // without leading digits gives "0.0.0". Going through a number also drops leading zeros:
    // "6.01" gives "6.1.0".
    for (int group = 1; group <= 3; ++group) {
        parts << QString::number(match.captured(group).toULongLong());
    }
    return parts.join(QLatin1Char('.'));
}

QString ServerEvents::currentUTCTimeFormatted() const {
    return context_.now().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString ServerEvents::getTimeRegion() const {
    const int offset = context_.now().offsetFromUtc();
    // The sign is kept apart because the hours may be 0 and could not carry it: -1800 seconds
    // gives 0 hours and 30 minutes, hence "-00:30".
    const int magnitude = std::abs(offset);
    return QStringLiteral("%1%2:%3")
        .arg(offset < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 3600, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 3600 / 60, 2, 10, QLatin1Char('0'));
}

} // namespace peliko
