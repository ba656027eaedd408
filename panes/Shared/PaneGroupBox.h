#pragma once

#include <QWidget>

namespace peliko {

// Where the panes place their group boxes: 18 points from the pane's leading
// edge, 5 below what is above them (the first box of the terms and
// information panes 20 below the top), their content in a column 460 wide,
// 10 points inside the box.
inline constexpr int kGroupLeading = 18;
inline constexpr int kGroupTop = 5;
inline constexpr int kFirstGroupTop = 20;
inline constexpr int kGroupColumnWidth = 460;
inline constexpr int kGroupContentLeading = 10;

// The group box of every pane: an optional title above a rounded, lightly
// filled box that holds the content.
class PaneGroupBox final : public QWidget {
    Q_OBJECT

public:
    // The box's inset around its content, but on the leading side.
    static constexpr int kInset = 4;

    // Takes `content` into the box, `contentLeading` points from its leading
    // edge; an empty title gives a box without a label.
    PaneGroupBox(const QString& title, QWidget* content, int contentLeading, QWidget* parent = nullptr);
};

// `content` in a group box titled `title` (none when empty), placed
// kGroupLeading from the leading edge and `top` points down in a widget of
// its own, the content `contentLeading` points inside the box.
QWidget* placedGroupBox(const QString& title, QWidget* content, int top, int contentLeading, QWidget* parent);

} // namespace peliko
