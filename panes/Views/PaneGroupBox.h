#pragma once

#include <QWidget>

class QVBoxLayout;

namespace peliko {

// A group box of the settings panes: an optional title above a rounded,
// lightly filled box that holds the content.
class PaneGroupBox final : public QWidget {
    Q_OBJECT

public:
    // An empty title gives a box without a label.
    explicit PaneGroupBox(const QString& title = QString(), QWidget* parent = nullptr);

    // The box's own column; its content goes here.
    QVBoxLayout& content() const { return *content_; }

private:
    QVBoxLayout* content_;
};

// `content` in a group box titled `title` (none when empty), the box placed
// `leading` points from the leading edge and `top` points down in a widget of
// its own, the content `contentLeading` points inside the box.
QWidget* placedGroupBox(const QString& title, QWidget* content, int leading, int top, int contentLeading,
                        QWidget* parent);

} // namespace peliko
