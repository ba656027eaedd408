#include "window/Views/BusyIndicator.h"

#include "tests/support/EventLoop.h"
#include "tests/support/VirtualScheduler.h"
#include "tests/window/WidgetPixels.h"
#include "window/Views/RegionOpacityEffect.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace peliko {
namespace {

constexpr int kDiameter = 48;

// A disc with anti-aliased edges in a colour that can change.
class Disc final : public QWidget {
public:
    using QWidget::QWidget;
    QColor color{200, 40, 90, 160};

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(color);
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
};

// A window made as the main view is while busy: a tinted back, a column of
// children half transparent under its opacity effect, and the indicator over
// the column, across the edge between two of its children.
class BusyWindow final : public QWidget {
public:
    explicit BusyWindow(Scheduler& scheduler) {
        setFixedSize(200, 160);
        auto* column = new QWidget(this);
        column->setGeometry(1, 0, 199, 160);
        auto* rows = new QVBoxLayout(column);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        disc = new Disc(column);
        disc->setFixedHeight(90);
        auto* status = new QLabel(QStringLiteral("Sending... 1 %"), column);
        rows->addWidget(disc);
        rows->addWidget(status);
        auto* effect = new RegionOpacityEffect(*column);
        effect->setOpacity(0.5);
        column->setGraphicsEffect(effect);
        indicator = new BusyIndicator(kDiameter, scheduler, this);
        indicator->move(76, 60);
    }

    // The screen's pixels under the indicator.
    QImage atIndicator() {
        const QRect area = indicator->geometry();
        return screen()->grabWindow(winId(), area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(
            QImage::Format_RGB32);
    }

    Disc* disc;
    BusyIndicator* indicator;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(128, 128, 128, 31)); }
};

class BusyIndicatorTest : public testing::Test {
protected:
    BusyIndicatorTest() {
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        test::settleEvents();
    }

    // What the screen shows where the indicator is with the indicator hidden.
    QImage underneath() {
        window_.indicator->hide();
        test::settleEvents();
        const QImage picture = window_.atIndicator();
        window_.indicator->show();
        test::settleEvents();
        return picture;
    }

    static QImage withSpokes(QImage picture, int step) {
        QPainter painter(&picture);
        BusyIndicator::paintSpokes(painter, kDiameter, step);
        return picture;
    }

    void turn(int steps = 1) { scheduler_.advance(BusyIndicator::kTurnInterval * steps); }

    test::VirtualScheduler scheduler_;
    BusyWindow window_{scheduler_};
};

// The turns of a see-through indicator had Qt paint the column's children
// under it, twelve and a half times a second.
TEST_F(BusyIndicatorTest, WhatLiesUnderTheIndicatorIsPaintedAtItsFirstTurnAndThenOnlyTheIndicatorEveryEightyMs) {
    test::PaintCount indicatorPaints(*window_.indicator);
    test::PaintCount discPaints(*window_.disc);
    test::PaintCount windowPaints(window_);
    scheduler_.advance(BusyIndicator::kTurnInterval - Scheduler::Duration(1));
    EXPECT_EQ(indicatorPaints.count(), 0);
    scheduler_.advance(Scheduler::Duration(1));
    EXPECT_EQ(indicatorPaints.count(), 1);
    EXPECT_EQ(discPaints.count(), 1);
    EXPECT_EQ(windowPaints.count(), 1);
    turn(2 * BusyIndicator::kSpokes);
    EXPECT_EQ(indicatorPaints.count(), 1 + 2 * BusyIndicator::kSpokes);
    EXPECT_EQ(discPaints.count(), 1);
    EXPECT_EQ(windowPaints.count(), 1);
}

// Two whole turns: the second one shows the pictures the first one made.
TEST_F(BusyIndicatorTest, OnScreenEachStepIsItsSpokesOverThePixelsUnderTheIndicator) {
    const QImage under = underneath();
    EXPECT_EQ(window_.atIndicator(), withSpokes(under, 0));
    for (int step = 1; step <= 2 * BusyIndicator::kSpokes; ++step) {
        turn();
        ASSERT_EQ(window_.atIndicator(), withSpokes(under, step % BusyIndicator::kSpokes)) << "step " << step;
    }
}

// Qt leaves out what an opaque widget covers when it repaints the widgets under it.
TEST_F(BusyIndicatorTest, WhatChangesUnderTheIndicatorShowsThroughItAtOnceWithOnePaintOfIt) {
    turn(3);
    const QImage before = window_.atIndicator();
    test::PaintCount indicatorPaints(*window_.indicator);
    window_.disc->color = Qt::darkGreen;
    window_.disc->update();
    test::settleEvents();
    EXPECT_EQ(indicatorPaints.count(), 1);
    const QImage green = window_.atIndicator();
    EXPECT_NE(green, before);
    EXPECT_EQ(green, withSpokes(underneath(), 3));
}

// Painted with the turn, a change waiting under the opaque indicator would be lost under it.
TEST_F(BusyIndicatorTest, AChangeUnderTheIndicatorStillWaitingToBePaintedWhenItTurnsShowsThroughIt) {
    turn();
    window_.disc->color = Qt::darkGreen;
    window_.disc->update();
    scheduler_.setSettle([] {});
    turn();
    scheduler_.setSettle(test::settleEvents);
    const QImage shown = window_.atIndicator();
    EXPECT_EQ(shown, withSpokes(underneath(), 2));
}

TEST_F(BusyIndicatorTest, AHiddenIndicatorKeepsNoTimerAndTurnsOnFromItsStepWhenShownAgain) {
    turn(2);
    window_.indicator->hide();
    EXPECT_EQ(scheduler_.pendingCount(), 0U);
    window_.indicator->show();
    test::settleEvents();
    EXPECT_EQ(scheduler_.pendingCount(), 1U);
    const QImage under = underneath();
    EXPECT_EQ(window_.atIndicator(), withSpokes(under, 2));
    turn();
    EXPECT_EQ(window_.atIndicator(), withSpokes(under, 3));
}

} // namespace
} // namespace peliko
