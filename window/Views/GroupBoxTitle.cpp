/*
 * Builds a label with a 12-pixel font that shows markup characters literally.
 */
#include "GroupBoxTitle.h"

#include "window/Views/WindowStyle.h"

namespace peliko {

GroupBoxTitle::GroupBoxTitle(const QString& title, QWidget* parent) : QLabel(title, parent) {
    setTextFormat(Qt::PlainText);
    setFont(systemFont(12));
}

} // namespace peliko
