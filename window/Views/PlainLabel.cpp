/*
 * Sets the plain format explicitly, since QLabel by default guesses rich text from content.
 */
#include "PlainLabel.h"

#include <QLabel>

namespace peliko {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace peliko
