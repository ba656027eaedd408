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

} // namespace peliko
