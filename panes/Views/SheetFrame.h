#pragma once

#include <QSize>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QString;
class QWidget;

namespace peliko {

// The information sheets' common parts: a fixed frame with a gray border
// 2 points thick and 3 points of padding around it, a bordered scroll view of
// plain text, and a button that Return and keypad Enter press too.

// Fills `sheet` with a bordered frame of `size`; the content goes into the frame.
QFrame& fillWithBorderedFrame(QWidget& sheet, QSize size);

// A gray border 2 points thick around `frame`.
void setGrayBorder(QFrame& frame);

// A vertical scroll view of `text` as plain, wrapped text padded 10 points.
QScrollArea* borderedTextArea(QLabel*& text, QWidget* parent);

// A button of `size` whose click, Return and keypad Enter all run `action`.
QPushButton* returnKeyButton(const QString& title, QSize size, QWidget* parent, std::function<void()> action);

} // namespace peliko
