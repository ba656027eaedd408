#pragma once

#include <QString>
#include <QStringList>

namespace peliko {

// The key's localised text with its placeholders filled: "%@" takes the
// first value, then the second; "%1$@" and "%2$@" name theirs; "%%" is a
// percent sign. Only the first and the last value are used (a single value
// serves both, none gives two empty texts). The text never reaches a
// printf-style formatter: any other "%" sequence, a third "%@" included,
// stays as it is.
QString locailzeWithFormat(const QString& key, const QStringList& arguments);

} // namespace peliko
