#include "core/Strings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace peliko {
namespace {

// The texts come from the first of the user's preferred languages that has a
// table, English when none has. The test's environment sets the preferred
// languages; PELIKO_EXPECTED_TABLE names the table they must choose.
TEST(LanguageChoice, TheTextsComeFromTheFirstPreferredLanguageWithATable) {
    const QString expected = qEnvironmentVariable("PELIKO_EXPECTED_TABLE");
    ASSERT_FALSE(expected.isEmpty());
    QFile file(QStringLiteral(":/localization/%1.json").arg(expected));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
    for (const auto& [member, key] : {std::pair{&Strings::search, "search"}, std::pair{&Strings::connect, "connect"},
                                      std::pair{&Strings::titles, "title"}}) {
        EXPECT_EQ(member().toStdString(), table.value(QLatin1String(key)).toString().toStdString()) << key;
    }
}

} // namespace
} // namespace peliko
