/*
 * Looks up pictures and colours among the resources; nothing is cached here, so each call reads
 * its file again.
 */
#include "NamedResources.h"

#include "core/Resources.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace peliko {

QImage namedImage(const QString& name) {
    const auto path = resourcePath(name + QStringLiteral(".png"));
    return path ? QImage(*path, "PNG") : QImage();
}

std::optional<QColor> namedColor(const QString& name) {
    const auto path = resourcePath(QStringLiteral("colors.json"));
    if (!path) {
        return std::nullopt;
    }
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // Failures fall through to the last test: unreadable JSON gives an empty object, a missing
    // name gives an undefined value, and neither is a string.
    const QJsonValue value = QJsonDocument::fromJson(file.readAll()).object().value(name);
    const QColor color = QColor::fromString(value.toString());
    return value.isString() && color.isValid() ? std::optional<QColor>(color) : std::nullopt;
}

} // namespace peliko
