/*
 * Checks how a StatusDisplay limits its repaints when the status text changes faster than its
 * repaint interval. The fixture sets progress texts in the shared status, and an event filter on
 * the box notes the text held at each paint. The box is given a virtual scheduler that the tests
 * advance by hand, and processEvents delivers the pending paints, so a test does both before it
 * looks at the texts.
 */
#include "window/MainView/StatusDisplay.h"

#include "core/Model/PrinterStatusDisplay.h"
#include "tests/support/VirtualScheduler.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace peliko {
namespace {

using namespace std::chrono_literals;

// The texts the box painted, each as the status held it when the box was painted.
class PaintedTexts final : public QObject {
public:
    explicit PaintedTexts(const PrinterStatusDisplay& status) : status_(status) {}
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            texts.append(status_.TaskProgress());
        }
        // False lets the event go on to the box, which still paints.
        return false;
    }

private:
    const PrinterStatusDisplay& status_;
};

class StatusDisplayTest : public testing::Test {
protected:
    StatusDisplayTest() {
        box_.installEventFilter(&painted_);
        box_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box_));
        QApplication::processEvents();
        // Drops the paints of the first showing, so a test counts only its own.
        painted_.texts.clear();
    }

    void show(int percent) {
        status_.setTaskProgress(QStringLiteral("Sending... %1 %").arg(percent));
        QApplication::processEvents();
    }

    test::VirtualScheduler scheduler_;
    PrinterStatusDisplay status_;
    StatusDisplay box_{status_, scheduler_};
    PaintedTexts painted_{status_};
};

TEST_F(StatusDisplayTest, ATransferOfASecondPaintsAtMostFourTextsASecondAndEndsOnItsLast) {
    for (int percent = 0; percent <= 100; ++percent) {
        show(percent);
        scheduler_.advance(10ms);
    }
    // The last text may still be waiting when the loop ends; a whole interval lets it out.
    scheduler_.advance(std::chrono::milliseconds(StatusDisplay::kRepaintIntervalMs));
    QApplication::processEvents();
    EXPECT_GE(painted_.texts.size(), 4);
    // 101 steps of 10 ms make 1010 ms: one text at once, one for each full interval and one left
    // over at the end.
    EXPECT_LE(painted_.texts.size(), 1 + 1010 / StatusDisplay::kRepaintIntervalMs + 1);
    ASSERT_FALSE(painted_.texts.isEmpty());
    EXPECT_EQ(painted_.texts.front(), QStringLiteral("Sending... 0 %"));
    EXPECT_EQ(painted_.texts.back(), QStringLiteral("Sending... 100 %"));
}

TEST_F(StatusDisplayTest, ATextAfterAQuietIntervalPaintsAtOnceAndOneWithinItAtItsEnd) {
    show(1);
    EXPECT_EQ(painted_.texts, QStringList{QStringLiteral("Sending... 1 %")});
    show(2);
    // Stops one millisecond short, so the second text must still be waiting.
    scheduler_.advance(std::chrono::milliseconds(StatusDisplay::kRepaintIntervalMs - 1));
    QApplication::processEvents();
    EXPECT_EQ(painted_.texts.size(), 1);
    scheduler_.advance(1ms);
    QApplication::processEvents();
    EXPECT_EQ(painted_.texts.back(), QStringLiteral("Sending... 2 %"));

    scheduler_.advance(std::chrono::milliseconds(StatusDisplay::kRepaintIntervalMs));
    painted_.texts.clear();
    show(3);
    EXPECT_EQ(painted_.texts, QStringList{QStringLiteral("Sending... 3 %")});
}

} // namespace
} // namespace peliko
