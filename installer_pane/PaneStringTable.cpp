#include "PaneStringTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>

namespace peliko {
namespace {

// The tables are resources of the plug-in, apart from the application's own.
QString tablePath(const QString& language) { return QStringLiteral(":/ZonePicker/localization/%1.json").arg(language); }

// The first of the user's languages with a table, trying "ja_JP" before "ja".
QString chooseTable() {
    for (QString language : QLocale().uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        while (!language.isEmpty()) {
            if (QFile::exists(tablePath(language))) {
                return tablePath(language);
            }
            language.truncate(std::max<qsizetype>(language.lastIndexOf(QLatin1Char('_')), 0));
        }
    }
    return tablePath(QStringLiteral("en"));
}

} // namespace

PaneStringTable::PaneStringTable() {
    QFile file(chooseTable());
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QJsonObject entries = QJsonDocument::fromJson(file.readAll()).object();
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        if (entry.value().isString()) {
            table_.insert(entry.key(), entry.value().toString());
        }
    }
}

QString PaneStringTable::text(const QString& key) const { return table_.value(key, key); }

} // namespace peliko
