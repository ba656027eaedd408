#pragma once

#include <QFont>

class QApplication;

namespace peliko {

// The one look of the window, for the application and its widget tests alike:
// the Fusion style with a fixed light palette (the colours of the views assume
// a light appearance, whatever the desktop's theme) and fonts sized in pixels,
// so that the fixed layout holds at any screen resolution.
void applyWindowStyle(QApplication& application);

// The system font of `pixelSize` pixels, as the views ask for "the system font of size N".
QFont systemFont(int pixelSize, QFont::Weight weight = QFont::Normal);

// The text size of a view that asks for no particular font.
inline constexpr int kDefaultFontPixelSize = 13;

} // namespace peliko
