#pragma once

#include <QTimer>
#include <QWidget>

namespace peliko {

// A spinning wheel of twelve spokes, turning while it is shown.
class BusyIndicator final : public QWidget {
    Q_OBJECT

public:
    explicit BusyIndicator(int diameter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer turn_;
    int step_ = 0;
};

} // namespace peliko
