#pragma once

#include <QValidator>

namespace peliko {

// Lets into the copies field only what may become a whole number: empty,
// or an optional sign and digits within 64 bits. Any other keystroke or
// paste is refused and leaves the text as it was; a lone sign is refused too.
class IntegerFormatter final : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    static bool isPartialStringValid(const QString& partialString);

    State validate(QString& input, int& position) const override;
};

} // namespace peliko
