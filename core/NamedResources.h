#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <optional>

namespace peliko {

// The picture named `name` among the application's resources ("<name>.png"),
// or a null image when there is none.
QImage namedImage(const QString& name);

// The colour named `name` in the resources' colour table (colors.json, names
// to "#RRGGBB"), or nothing when the table lacks it or cannot be read.
std::optional<QColor> namedColor(const QString& name);

} // namespace peliko
