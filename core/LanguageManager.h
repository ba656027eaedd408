#pragma once

#include <QHash>
#include <QString>

namespace peliko {

// The localisation table of the user's language, one resource file per
// language (English when the user's languages have none), loaded once.
class LanguageManager {
public:
    static LanguageManager& shared();

    // The key's text; the key itself when the table has no entry for it.
    QString localizedString(const QString& key) const;

private:
    LanguageManager();

    QHash<QString, QString> table_;
};

} // namespace peliko
