#include "window/Views/RegionOpacityEffect.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace peliko {
namespace {

// A box drawn with anti-aliased edges and half-transparent colour, whose
// paints are counted.
class CountedBox final : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;
    QRect lastPainted;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        lastPainted = event->rect();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(200, 40, 90, 160));
        painter.drawEllipse(rect().adjusted(2, 2, -2, -2));
    }
};

// A window as the main view is made: a tinted back, a column of children
// under the effect, and a small box over the column, outside it.
class EffectWindow final : public QWidget {
public:
    explicit EffectWindow(const std::function<QGraphicsOpacityEffect*(QWidget&)>& makeEffect) {
        setFixedSize(160, 120);
        column_ = new QWidget(this);
        column_->setGeometry(1, 0, 159, 120);
        auto* rows = new QVBoxLayout(column_);
        upper = new CountedBox(column_);
        status = new QLabel(QStringLiteral("Sending... 1 %"), column_);
        rows->addWidget(upper);
        rows->addWidget(status);
        effect = makeEffect(*column_);
        effect->setOpacity(0.5);
        column_->setGraphicsEffect(effect);
        over = new CountedBox(this);
        over->setGeometry(60, 30, 40, 40);
    }

    // The window's pixels as the screen has them.
    QImage onScreen() { return screen()->grabWindow(winId()).toImage(); }

    CountedBox* upper;
    QLabel* status;
    CountedBox* over;
    QGraphicsOpacityEffect* effect;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(128, 128, 128, 31)); }

private:
    QWidget* column_;
};

QGraphicsOpacityEffect* qtsEffect(QWidget& column) { return new QGraphicsOpacityEffect(&column); }
QGraphicsOpacityEffect* regionEffect(QWidget& column) { return new RegionOpacityEffect(column); }

// Windows side by side: the screen's picture of one would show another over it.
std::unique_ptr<EffectWindow> shown(const std::function<QGraphicsOpacityEffect*(QWidget&)>& makeEffect,
                                    QPoint place = QPoint(0, 0)) {
    auto window = std::make_unique<EffectWindow>(makeEffect);
    window->move(place);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    return window;
}

// The changes of a column while the window is busy: its text, and the box over it.
void changeParts(EffectWindow& window) {
    window.status->setText(QStringLiteral("Sending... 2 %"));
    QApplication::processEvents();
    window.over->update();
    QApplication::processEvents();
}

TEST(RegionOpacityEffectTest, TheWindowHasQtsOpacityEffectsPixelsWholeAndAfterPartsOfItWerePaintedAgain) {
    const auto qts = shown(qtsEffect);
    const auto region = shown(regionEffect, QPoint(200, 0));
    EXPECT_EQ(region->grab().toImage(), qts->grab().toImage());
    const QImage before = region->onScreen();
    EXPECT_EQ(before, qts->onScreen());

    changeParts(*qts);
    changeParts(*region);
    const QImage after = region->onScreen();
    EXPECT_NE(after, before) << "the new text is on screen";
    EXPECT_EQ(after, qts->onScreen());
    EXPECT_EQ(region->grab(QRect(50, 20, 60, 90)).toImage(), qts->grab(QRect(50, 20, 60, 90)).toImage());

    // Drawn opaque once the window is no longer busy.
    qts->effect->setOpacity(1.0);
    region->effect->setOpacity(1.0);
    QApplication::processEvents();
    EXPECT_EQ(region->onScreen(), qts->onScreen());
}

TEST(RegionOpacityEffectTest, ANewTextPaintsNoOtherChildAndTheBoxOverTheColumnOnlyWhatLiesUnderIt) {
    const auto window = shown(regionEffect);
    CountedBox& upper = *window->upper;
    const int paints = upper.paints;
    window->status->setText(QStringLiteral("Sending... 2 %"));
    QApplication::processEvents();
    EXPECT_EQ(upper.paints, paints);

    window->over->update();
    QApplication::processEvents();
    ASSERT_EQ(upper.paints, paints + 1);
    const QRect under = window->over->geometry().translated(-upper.mapTo(window.get(), QPoint(0, 0)));
    EXPECT_TRUE(under.contains(upper.lastPainted)) << "painted " << upper.lastPainted.width() << " x "
                                                   << upper.lastPainted.height();
}

} // namespace
} // namespace peliko
