#pragma once

#include <QSize>

class QLabel;
class QString;
class QWidget;

namespace peliko {

// A row's plain-text label, leading-aligned and centred vertically.
QLabel* rowLabel(const QString& text, QWidget* parent);

// The label's cell: the column's width, or more when the text needs it, so a
// long translation runs on rather than being cut.
QSize labelSize(const QLabel& label, int columnWidth, int rowHeight);

} // namespace peliko
