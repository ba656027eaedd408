#pragma once

class QLabel;
class QString;
class QWidget;

namespace peliko {

// A label that shows its text as it is: a translation, a name from the radio
// or a line of a file never turns into rich text.
QLabel* plainLabel(const QString& text, QWidget* parent = nullptr);

} // namespace peliko
