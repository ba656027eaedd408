#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace peliko {

// Where the analytics events go: settings of the deployment, empty unless
// configured, and then nothing is sent. They are read from the user defaults
// (core/UserDefaults.h), whose system-wide file is the deployment's place:
//     [analytics]
//     endpoint=https://capture.example.com
//     productLineProjectKey=...
//     developmentProjectKey=...
// The keys are secrets: nothing prints or logs them.
struct AnalyticsSettings {
    // The service's address: https, host and optional port, no path.
    QString endpoint;
    // Used while CONFIG::isProductLine() is set.
    QString productLineProjectKey;
    // Used otherwise.
    QString developmentProjectKey;

    static AnalyticsSettings fromUserDefaults();

    // The capture address "<endpoint>/capture"; nothing for an endpoint that
    // is not https (plain http is taken for a loopback address only) or that
    // carries a path, a query, a fragment or user information.
    static std::optional<QUrl> captureAddress(const QString& endpoint);
};

} // namespace peliko
