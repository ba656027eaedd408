#pragma once

#include "panes/Shared/Binding.h"

#include <QWidget>

namespace peliko {

// Up and down arrows that step a bound count by 1 within its bounds; an
// arrow at its bound does nothing.
class Stepper final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{12, 20};

    Stepper(Binding<qint64> value, qint64 lowest, qint64 highest, QWidget* parent = nullptr);

    void stepUp();
    void stepDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Binding<qint64> value_;
    qint64 lowest_;
    qint64 highest_;
};

} // namespace peliko
