/*
 * Accepts or refuses an edit outright by parsing it whole.
 */
#include "IntegerFormatter.h"

#include "core/DecimalInteger.h"

namespace peliko {

bool IntegerFormatter::isPartialStringValid(const QString& partialString) {
    return partialString.isEmpty() || decimalInteger(partialString.toStdString()).has_value();
}

// Never gives Intermediate, so empty text already counts as acceptable and whoever reads the field
// must allow for it.
QValidator::State IntegerFormatter::validate(QString& input, int&) const {
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

} // namespace peliko
