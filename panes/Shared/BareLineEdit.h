#pragma once

class QLineEdit;
class QWidget;

namespace peliko {

// Fills `field` with a line edit of centred text on a clear background,
// without frame or focus ring: the field's owner draws the box around it.
QLineEdit* fillWithBareLineEdit(QWidget& field);

} // namespace peliko
