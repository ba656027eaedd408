/*
 * Reads the analytics settings from the user defaults and turns an endpoint text into the address
 * events are posted to. An absent setting comes back as an empty string without an error; an
 * endpoint is checked when captureAddress is called, not when it is read.
 */
#include "AnalyticsSettings.h"

#include "core/UserDefaults.h"

#include <QHostAddress>
#include <QSettings>

namespace peliko {

AnalyticsSettings AnalyticsSettings::fromUserDefaults() {
    const QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
    return {
        defaults.value(QStringLiteral("analytics/endpoint")).toString(),
        defaults.value(QStringLiteral("analytics/productLineProjectKey")).toString(),
        defaults.value(QStringLiteral("analytics/developmentProjectKey")).toString(),
    };
}

std::optional<QUrl> AnalyticsSettings::captureAddress(const QString& endpoint) {
    QUrl address(endpoint, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty() || address.hasQuery() ||
        address.hasFragment() || (address.path() != QLatin1String("") && address.path() != QLatin1String("/"))) {
        return std::nullopt;
    }
    const bool secure = address.scheme() == QLatin1String("https");
    // QHostAddress parses numeric addresses only, so the name localhost is refused over plain
    // http.
    const bool localTest = address.scheme() == QLatin1String("http") && QHostAddress(address.host()).isLoopback();
    if (!secure && !localTest) {
        return std::nullopt;
    }
    address.setPath(QStringLiteral("/capture"));
    return address;
}

} // namespace peliko
