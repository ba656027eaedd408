#include "core/ConfigDatas/Config.h"
#include "core/PostHog/DatasForPostHog.h"
#include "core/PostHog/ServerEvents.h"
#include "core/UserDefaults.h"
#include "tests/core/TemporaryConfig.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

namespace peliko {
namespace {

using testing::ElementsAre;

// A capture service on 127.0.0.1 inside the test process: it records each
// request and answers it with the next queued status and body.
class CaptureServer final : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        std::map<QByteArray, QByteArray> headers;
        QByteArray body;
    };

    CaptureServer() {
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    void answer(int status, const QByteArray& body) { answers_.push_back({status, body}); }
    const std::vector<Request>& requests() const { return requests_; }

private:
    void read(QTcpSocket* socket) {
        QByteArray& buffer = buffers_[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        Request request;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.front().trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
        }
        const qsizetype length = request.headers[QByteArray("content-length")].toLongLong();
        if (buffer.size() < headerEnd + 4 + length) {
            return;
        }
        request.body = buffer.mid(headerEnd + 4, length);
        requests_.push_back(request);
        buffers_.erase(socket);

        const auto [status, body] = answers_.empty() ? std::pair{200, QByteArray("ok")} : answers_.front();
        if (!answers_.empty()) {
            answers_.pop_front();
        }
        socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/plain\r\n"
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    std::map<QTcpSocket*, QByteArray> buffers_;
    std::deque<std::pair<int, QByteArray>> answers_;
    std::vector<Request> requests_;
};

class ServerEventsTest : public testing::Test {
protected:
    void SetUp() override {
        previousLocale_ = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
    }
    void TearDown() override { QLocale::setDefault(previousLocale_); }

    std::unique_ptr<CONFIG> config(const PropertyListDictionary& stored = PropertyListDictionary()) {
        return configs_.read(stored);
    }

    // Five hours thirty east of Greenwich, 00:51:09 UTC.
    static QDateTime eastOfGreenwich() {
        return QDateTime(QDate(2026, 12, 15), QTime(6, 21, 9), QTimeZone(5 * 3600 + 30 * 60));
    }

    std::unique_ptr<ServerEvents> events(const CONFIG& configuration, DatasForPostHog& datas,
                                         const QString& endpoint) {
        return std::make_unique<ServerEvents>(ServerEvents::Context{
            configuration, datas, {endpoint, QStringLiteral("phc_productLine"), QStringLiteral("phc_development")},
            [this] { return now_; }});
    }

    // Runs `post` and waits for its reply to be handled; gives the console lines.
    static std::string postAndWait(ServerEvents& events, const std::function<void()>& post) {
        QSignalSpy handled(&events, &ServerEvents::responseDataChanged);
        testing::internal::CaptureStdout();
        post();
        EXPECT_TRUE(handled.wait(10000));
        return testing::internal::GetCapturedStdout();
    }

    static std::string postWithoutReply(const std::function<void()>& post) {
        testing::internal::CaptureStdout();
        post();
        return testing::internal::GetCapturedStdout();
    }

    test::TemporaryConfig configs_;
    QLocale previousLocale_;
    QDateTime now_ = eastOfGreenwich();
    CaptureServer server_;
};

QString commonProperties(const char* region) {
    return QStringLiteral(R"("$app_name":"peliko Strand VEXA 2 printer driver","$app_version":"1.0.0",)"
                          R"("$locale":"en_GB","$os_name":"Linux","$os_version":"%1","$sent_at":"%2Z",)"
                          R"("$set":{"region":"%3"})")
        .arg(ServerEvents::currentOSVersion(), QStringLiteral("%1"), QString::fromUtf8(region));
}

TEST_F(ServerEventsTest, EachEventIsPostedToCaptureAsItsExactBody) {
    const auto configuration = config();
    DatasForPostHog datas(*configuration);
    const auto client = events(*configuration, datas, server_.endpoint());
    for (int reply = 1; reply <= 5; ++reply) {
        server_.answer(200, "reply " + QByteArray::number(reply));
    }

    struct Expected {
        const char* event;
        QString properties;
        const char* sentAt;
    };
    std::vector<Expected> expected;
    std::vector<std::string> console;

    datas.region = Region::US;
    datas.imageQuality = ImageQuality::Natural;
    datas.brightnessValue = 1;
    datas.contrastValue = -2;
    datas.saturationValue = 3;
    datas.valueCR = -50;
    datas.valueMG = 50;
    datas.valueYB = 0;
    console.push_back(postAndWait(*client, [&] { client->postPrintSuccessEvent(3, "QZ731-0042"); }));
    expected.push_back({"print_success",
                        commonProperties("us") +
                            R"(,"device_id":"QZ731-0042","copies":3,"size":"vexa","print_mode":"natural",)"
                            R"("printed_at":"2026-12-15T00:51:09+05:30","image_correction_brt":1,)"
                            R"("image_correction_con":-2,"image_correction_sat":3,"image_correction_cyan":-50,)"
                            R"("image_correction_magenta":50,"image_correction_yellow":0)",
                        "2026-12-15T00:51:09"});

    // West of Greenwich the offset keeps its sign, and nothing doubles it.
    now_ = QDateTime(QDate(2026, 12, 14), QTime(19, 51, 9), QTimeZone(-5 * 3600));
    datas.region = Region::Europe;
    datas.imageQuality = ImageQuality::Rich;
    console.push_back(postAndWait(*client, [&] { client->postPrintSuccessEvent(1, "QZ731-0042"); }));
    expected.push_back({"print_success",
                        commonProperties("europe") +
                            R"(,"device_id":"QZ731-0042","copies":1,"size":"vexa","print_mode":"rich",)"
                            R"("printed_at":"2026-12-15T00:51:09-05:00","image_correction_brt":1,)"
                            R"("image_correction_con":-2,"image_correction_sat":3,"image_correction_cyan":-50,)"
                            R"("image_correction_magenta":50,"image_correction_yellow":0)",
                        "2026-12-15T00:51:09"});

    now_ = eastOfGreenwich().addSecs(61);
    datas.region = Region::Chinese;
    console.push_back(postAndWait(*client, [&] { client->postPrintFailureEvent("B2", "QZ731-0042"); }));
    expected.push_back({"print_failure", commonProperties("china") + R"(,"device_id":"QZ731-0042","error_code":"B2")",
                        "2026-12-15T00:52:10"});

    datas.region = Region::other;
    console.push_back(postAndWait(*client, [&] { client->postConnectSuccessEvent(12, 9, "QZ731-0042", "1.2.3"); }));
    expected.push_back({"connect_success",
                        commonProperties("other") +
                            R"(,"device_id":"QZ731-0042","fw_version":"1.2.3","total_print_attempt_count":12,)"
                            R"("total_print_success_count":9)",
                        "2026-12-15T00:52:10"});

    console.push_back(postAndWait(*client, [&] { client->postConnectFailureEvent("DE002"); }));
    expected.push_back({"connect_failure", commonProperties("other") + R"(,"error_code":"DE002")",
                        "2026-12-15T00:52:10"});

    ASSERT_EQ(server_.requests().size(), expected.size());
    std::set<QString> uuids;
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].event);
        const CaptureServer::Request& request = server_.requests()[index];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/capture");
        EXPECT_EQ(request.headers.at("content-type"), "application/json");
        const QString uuid = QJsonDocument::fromJson(request.body).object().value("uuid").toString();
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                        .match(uuid)
                        .hasMatch())
            << uuid.toStdString();
        uuids.insert(uuid);
        const QString body = QStringLiteral(R"({"api_key":"phc_productLine","event":"%1","distinct_id":"1234567890",)"
                                            R"("uuid":"%2","properties":{%3}})")
                                 .arg(QString::fromUtf8(expected[index].event), uuid,
                                      expected[index].properties.arg(QString::fromUtf8(expected[index].sentAt)));
        EXPECT_EQ(QString::fromUtf8(request.body).toStdString(), body.toStdString());
        EXPECT_EQ(console[index], "Response data: reply " + std::to_string(index + 1) + "\n");
    }
    EXPECT_EQ(uuids.size(), expected.size());
    EXPECT_EQ(client->responseData(), "reply 5");
}

TEST_F(ServerEventsTest, TheSecondProjectKeyAndTheStoredIdentifierServeOutsideTheProductLine) {
    PropertyListDictionary stored;
    stored.setBoolean("isProductLine", false);
    stored.setText("distinct_id", "4C1D2E3F-user");
    stored.setText("driverVersion", "2.0.1");
    const auto configuration = config(stored);
    DatasForPostHog datas(*configuration);
    const auto client = events(*configuration, datas, server_.endpoint());
    postAndWait(*client, [&] { client->postConnectFailureEvent("DE004"); });
    ASSERT_EQ(server_.requests().size(), 1u);
    const QJsonObject body = QJsonDocument::fromJson(server_.requests().front().body).object();
    EXPECT_EQ(body.value("api_key").toString(), "phc_development");
    EXPECT_EQ(body.value("distinct_id").toString(), "4C1D2E3F-user");
    EXPECT_EQ(body.value("properties").toObject().value("$app_version").toString(), "2.0.1");
}

TEST_F(ServerEventsTest, FailedRepliesPrintTheirLineAndNothingElse) {
    const auto configuration = config();
    DatasForPostHog datas(*configuration);
    const auto client = events(*configuration, datas, server_.endpoint());

    server_.answer(500, "internal details");
    EXPECT_EQ(postAndWait(*client, [&] { client->postConnectFailureEvent("DE002"); }), "Server error\n");
    EXPECT_EQ(client->responseData(), "Server error");

    server_.answer(204, "");
    EXPECT_EQ(postAndWait(*client, [&] { client->postConnectFailureEvent("DE002"); }), "Response data: \n");
    EXPECT_EQ(client->responseData(), "");

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString refusing = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const auto refused = events(*configuration, datas, refusing);
    EXPECT_EQ(postAndWait(*refused, [&] { refused->postConnectFailureEvent("DE002"); }),
              "Error: Connection refused\n");
    EXPECT_EQ(refused->responseData(), "Error: Connection refused");
    EXPECT_EQ(server_.requests().size(), 2u);
}

TEST_F(ServerEventsTest, NothingIsSentWithoutAnEndpointAndAKeyOrToAnAddressThatIsNotAllowed) {
    const auto configuration = config();
    DatasForPostHog datas(*configuration);

    const auto unconfigured = events(*configuration, datas, QString());
    EXPECT_EQ(postWithoutReply([&] { unconfigured->postConnectFailureEvent("DE002"); }), "");

    const auto withoutKey = std::make_unique<ServerEvents>(ServerEvents::Context{
        *configuration, datas, {server_.endpoint(), QString(), QStringLiteral("phc_development")}, [this] {
            return now_;
        }});
    EXPECT_EQ(postWithoutReply([&] { withoutKey->postConnectFailureEvent("DE002"); }), "");

    const auto plainRemote = events(*configuration, datas, QStringLiteral("http://analytics.example.com"));
    EXPECT_EQ(postWithoutReply([&] { plainRemote->postConnectFailureEvent("DE002"); }), "Invalid URL\n");

    const auto configured = events(*configuration, datas, server_.endpoint());
    EXPECT_EQ(postWithoutReply([&] {
                  configured->sendData("custom", {{"text", std::string("\xff")}});
              }).rfind("Error serializeing data: ", 0),
              0u);

    // Only this one reaches the server.
    postAndWait(*configured, [&] { configured->postConnectFailureEvent("DE002"); });
    EXPECT_EQ(server_.requests().size(), 1u);
}

TEST(AnalyticsSettings, AreReadFromTheApplicationsUserDefaults) {
    EXPECT_EQ(AnalyticsSettings::fromUserDefaults().endpoint, "");
    {
        QSettings defaults(UserDefaults::kOrganization, UserDefaults::kApplication);
        EXPECT_EQ(defaults.fileName(), QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
                                           "/peliko/StrandVexa2PrinterDriver.conf");
        defaults.setValue("analytics/endpoint", "https://capture.example.com");
        defaults.setValue("analytics/productLineProjectKey", "phc_one");
        defaults.setValue("analytics/developmentProjectKey", "phc_two");
    }
    const AnalyticsSettings settings = AnalyticsSettings::fromUserDefaults();
    EXPECT_EQ(settings.endpoint, "https://capture.example.com");
    EXPECT_EQ(settings.productLineProjectKey, "phc_one");
    EXPECT_EQ(settings.developmentProjectKey, "phc_two");
    QSettings(UserDefaults::kOrganization, UserDefaults::kApplication).remove("analytics");
}

TEST(AnalyticsSettings, TheCaptureAddressIsHttpsOrPlainHttpToALoopbackAddress) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"https://capture.example.com", "https://capture.example.com/capture"},
        {"https://capture.example.com/", "https://capture.example.com/capture"},
        {"https://capture.example.com:8443", "https://capture.example.com:8443/capture"},
        {"http://127.0.0.1:8000", "http://127.0.0.1:8000/capture"},
        {"http://[::1]:8000", "http://[::1]:8000/capture"},
        {"http://capture.example.com", nullptr},
        {"http://localhost:8000", nullptr},
        {"ftp://capture.example.com", nullptr},
        {"https://capture.example.com/batch", nullptr},
        {"https://capture.example.com?key=1", nullptr},
        {"https://capture.example.com#part", nullptr},
        {"https://user:secret@capture.example.com", nullptr},
        {"capture.example.com", nullptr},
        {"https://", nullptr},
        {"", nullptr},
    };
    for (const auto& [endpoint, address] : cases) {
        SCOPED_TRACE(endpoint);
        const auto capture = AnalyticsSettings::captureAddress(QString::fromUtf8(endpoint));
        if (address) {
            ASSERT_TRUE(capture.has_value());
            EXPECT_EQ(capture->toString().toStdString(), address);
        } else {
            EXPECT_FALSE(capture.has_value());
        }
    }
}

TEST_F(ServerEventsTest, TheOffsetFromUtcHasTwoDigitPartsAndItsSignWestOfGreenwich) {
    const auto configuration = config();
    DatasForPostHog datas(*configuration);
    const auto client = events(*configuration, datas, QString());
    const std::vector<std::pair<int, const char*>> cases{
        {19800, "05:30"}, {0, "00:00"},       {3600, "01:00"},       {45900, "12:45"},  {50400, "14:00"},
        {-18000, "-05:00"}, {-1800, "-00:30"}, {-12600, "-03:30"}, {-43200, "-12:00"},
    };
    for (const auto& [offset, text] : cases) {
        SCOPED_TRACE(offset);
        now_ = QDateTime(QDate(2026, 6, 1), QTime(12, 0), QTimeZone(offset));
        EXPECT_EQ(client->getTimeRegion().toStdString(), text);
    }
}

TEST_F(ServerEventsTest, TimesAreGregorianInAsciiDigitsWhateverTheLocale) {
    const auto configuration = config();
    DatasForPostHog datas(*configuration);
    const auto client = events(*configuration, datas, QString());
    for (const QLocale& locale : {QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::Persian, QLocale::Iran),
                                  QLocale(QLocale::Thai, QLocale::Thailand)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        now_ = QDateTime(QDate(2026, 1, 2), QTime(0, 4, 5), QTimeZone(-3600));
        EXPECT_EQ(client->currentUTCTimeFormatted().toStdString(), "2026-01-02T01:04:05");
        EXPECT_EQ(client->getTimeRegion().toStdString(), "-01:00");
    }
}

TEST(ServerEventsVersion, IsTheSystemVersionsLeadingNumbersAsMajorMinorPatch) {
    const std::vector<std::pair<const char*, const char*>> cases{
        {"6.1.0-18-amd64", "6.1.0"}, {"14.6.1", "14.6.1"}, {"5.15", "5.15.0"}, {"6", "6.0.0"},
        {"6.07.3", "6.7.3"},         {"4.19.0.1", "4.19.0"}, {"", "0.0.0"},    {"beta", "0.0.0"},
    };
    for (const auto& [version, text] : cases) {
        SCOPED_TRACE(version);
        EXPECT_EQ(ServerEvents::majorMinorPatch(QString::fromUtf8(version)).toStdString(), text);
    }
    EXPECT_TRUE(QRegularExpression("^[0-9]+\\.[0-9]+\\.[0-9]+$").match(ServerEvents::currentOSVersion()).hasMatch());
}

} // namespace
} // namespace peliko
