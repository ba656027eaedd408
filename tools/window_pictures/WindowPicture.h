#pragma once

#include <QImage>

class QWidget;

namespace peliko {

// What a window looks like on the screen: the window itself, and over it, at
// its place, the sheet that is up (a sheet is a window of its own, which a
// picture of the window alone leaves out).
QImage windowPicture(QWidget& window, QWidget* sheet = nullptr);

} // namespace peliko
