#pragma once

#include <QWidget>

namespace peliko {

// An indeterminate progress spinner. It keeps its place in the layout when
// hidden by opacity, so the controls beside it never move.
class BusySpinner final : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(int diameter, QWidget* parent = nullptr);

    bool isOpaque() const { return opaque_; }
    // Fully opaque and turning, or fully transparent.
    void setOpaque(bool opaque);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    bool opaque_ = false;
    int step_ = 0;
    int timer_ = 0;
};

} // namespace peliko
