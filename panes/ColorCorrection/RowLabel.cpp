/*
 * Makes a row's label and sizes its cell, which widens for the text but keeps the row's height: a
 * 90-point text in an 80-point column gets 90.
 */
#include "RowLabel.h"

#include "window/Views/PlainLabel.h"

#include <QLabel>

#include <algorithm>

namespace peliko {

QLabel* rowLabel(const QString& text, QWidget* parent) {
    QLabel* label = plainLabel(text, parent);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

QSize labelSize(const QLabel& label, int columnWidth, int rowHeight) {
    return {std::max(columnWidth, label.sizeHint().width()), rowHeight};
}

} // namespace peliko
