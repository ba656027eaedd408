#pragma once

#include "platform/dispatch/Scheduler.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>

namespace peliko {

// A spinning wheel of twelve spokes, turning while it is shown.
//
// A turn comes twelve and a half times a second for as long as a printer
// keeps the window waiting, so it costs no more than its own pixels: for a
// turn the wheel is opaque, so that Qt paints nothing under it, and it draws
// a picture of each step over what lies under it, made once. Any other paint
// of the wheel comes with a paint of what lies under it, which may have
// changed: the wheel is see-through then and draws its spokes over it, and
// the pictures are made anew at the next turn.
class BusyIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSpokes = 12;
    static constexpr Scheduler::Duration kTurnInterval{80};

    // The scheduler must outlive the indicator.
    BusyIndicator(int diameter, Scheduler& scheduler, QWidget* parent = nullptr);
    ~BusyIndicator() override;

    // Draws the spokes of `step` over whatever `painter` has, on a square of `diameter`.
    static void paintSpokes(QPainter& painter, int diameter, int step);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void turn();
    void stopTurning();
    const QImage& frame();
    QImage whatLiesUnder() const;

    Scheduler& scheduler_;
    std::optional<Scheduler::TimerId> turn_;
    int step_ = 0;
    bool isTurning_ = false;
    QImage under_;
    std::array<QImage, kSpokes> frames_;
};

} // namespace peliko
