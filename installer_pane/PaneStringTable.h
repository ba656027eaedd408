#pragma once

#include <QHash>
#include <QString>

namespace peliko {

// The pane's own texts, in the first of the user's preferred languages that
// the plug-in has a table for, else in English.
class PaneStringTable {
public:
    PaneStringTable();

    // The key's text; the key itself when the table has no entry for it.
    QString text(const QString& key) const;

private:
    QHash<QString, QString> table_;
};

} // namespace peliko
