/*
 * Generates one accessor for each PELIKO_STRING entry of Strings.def. The static inside it limits
 * the lookup to the first call and keeps the returned reference valid afterwards.
 */
#include "Strings.h"

#include "core/LanguageManager.h"

namespace peliko {

#define PELIKO_STRING(member, key)                                                                                  \
    const QString& Strings::member() {                                                                              \
        static const QString text = LanguageManager::shared().localizedString(QStringLiteral(key));                 \
        return text;                                                                                                \
    }
#include "core/Strings.def"
#undef PELIKO_STRING

} // namespace peliko
