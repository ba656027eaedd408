/*
 * Looks up the localised format and fills it in one left-to-right pass. Only the format is
 * scanned, so a "%@" inside an argument is copied as plain text.
 */
#include "LocalizedFormat.h"

#include "core/LanguageManager.h"

namespace peliko {

QString locailzeWithFormat(const QString& key, const QStringList& arguments) {
    const QString format = LanguageManager::shared().localizedString(key);
    const QString first = arguments.value(0);
    const QString last = arguments.isEmpty() ? QString() : arguments.last();

    QString filled;
    filled.reserve(format.size());
    int sequential = 0;
    for (qsizetype at = 0; at < format.size();) {
        const QStringView rest = QStringView(format).mid(at);
        if (rest.startsWith(u"%%")) {
            filled += QLatin1Char('%');
            at += 2;
        } else if (rest.startsWith(u"%1$@")) {
            filled += first;
            at += 4;
        } else if (rest.startsWith(u"%2$@")) {
            filled += last;
            at += 4;
        } else if (rest.startsWith(u"%@") && sequential < 2) {
            // Only "%@" advances this count; "%1$@" and "%2$@" leave it alone. With three
            // arguments, the second "%@" takes the third.
            filled += sequential++ == 0 ? first : last;
            at += 2;
        } else {
            filled += format.at(at++);
        }
    }
    return filled;
}

} // namespace peliko
